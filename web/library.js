// Replaces the toolchain's audio unlock, which resumes a suspended AudioContext on the first
// touchstart, mousedown or keydown only. Phones unlock sound on activation events alone
// (touchend, pointerup, click, keydown), and the game cancels its touches so no mousedown
// follows one: page.js resumes the context in those events instead, as often as it needs.
mergeInto(LibraryManager.library, {
  $autoResumeAudioContext: function (ctx) {
    if (Module.tovrelWatchAudio) Module.tovrelWatchAudio(ctx);
  },
});
