// Puts the linked browser build together as it is served:
//   node web/stage.mjs LINKED_DIR GENERATED_DIR WEB_SRC ICON_DIR OUT_DIR
// - every file of the game named after its content (tovrel-tales.<hash>.wasm ...), so a browser
//   may keep it for good; only index.html and sw.js keep their names and are revalidated;
// - the voices kept out of the first download, one pack per language, and each music piece
//   (music_*.ogg) as its own file: the page fetches them when they are first needed;
// - the page with the build's list of files (sizes and SHA-256, checked before the game
//   starts), the manifest and its icons, and the service worker that keeps this one build for
//   offline starts under a version made of all those hashes;
// - a .br and a .gz beside every file that shrinks by it (Debian's brotli and gzip).
import crypto from 'node:crypto';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const [linked, generated, webSrc, iconDir, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node web/stage.mjs LINKED_DIR GENERATED_DIR WEB_SRC ICON_DIR OUT_DIR');
  process.exit(2);
}

// The languages in the order the game numbers them (its saved LanguageIndex), with the page's
// own language code for each.
const kLanguages = [{ table: 'russian', code: 'ru' }, { table: 'tatar', code: 'tt' }];
const kTheme = '#1d2b3a';

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });
const written = [];

// Writes `bytes` as base.<hash>.ext; returns what the page needs to fetch and check it.
function put(base, ext, bytes) {
  const hash = sha256(bytes);
  const url = `${base}.${hash.slice(0, 16)}${ext}`;
  fs.writeFileSync(path.join(out, url), bytes);
  written.push(url);
  return { url, size: bytes.length, sha256: hash };
}

const build = {
  js: put('tovrel-tales', '.js', fs.readFileSync(path.join(linked, 'tovrel-tales.js'))),
  wasm: put('tovrel-tales', '.wasm', fs.readFileSync(path.join(linked, 'tovrel-tales.wasm'))),
  data: put('tovrel-tales', '.data', fs.readFileSync(path.join(linked, 'tovrel-tales.data'))),
  languages: kLanguages,
  packs: {},
  files: {},
};

// Voices: generated/voices/<folder>/*.ogg, the folder named after its table (russian,
// map_tatar ...): one pack per language, its files listed with their place in it.
const voicesDir = path.join(generated, 'voices');
for (const { table } of kLanguages) {
  const parts = [];
  const files = [];
  let at = 0;
  const folders = fs.existsSync(voicesDir) ? fs.readdirSync(voicesDir).sort() : [];
  for (const folder of folders.filter((f) => f === table || f.endsWith(`_${table}`))) {
    for (const name of fs.readdirSync(path.join(voicesDir, folder)).sort()) {
      if (!name.endsWith('.ogg')) continue;
      const bytes = fs.readFileSync(path.join(voicesDir, folder, name));
      files.push({ path: `/generated/voices/${folder}/${name}`, start: at, end: at + bytes.length });
      parts.push(bytes);
      at += bytes.length;
    }
  }
  build.packs[table] = { ...put(`voices-${table}`, '.pack', Buffer.concat(parts)), files };
}

// Music pieces, however many the build made, each fetched when a scene first plays it.
const soundDir = path.join(generated, 'sound');
for (const name of (fs.existsSync(soundDir) ? fs.readdirSync(soundDir) : []).sort()) {
  if (!/^music_.*\.ogg$/.test(name)) continue;
  build.files[`/generated/sound/${name}`] =
    put(name.replace(/\.ogg$/, ''), '.ogg', fs.readFileSync(path.join(soundDir, name)));
}

// The icons, rasterised from the game's SVG icon at build time (ICON_DIR), and the manifest.
const icons = [
  { file: 'icon-192.png', sizes: '192x192', purpose: 'any' },
  { file: 'icon-512.png', sizes: '512x512', purpose: 'any' },
  { file: 'icon-maskable-512.png', sizes: '512x512', purpose: 'maskable' },
].map((i) => ({ ...put(i.file.replace(/\.png$/, ''), '.png', fs.readFileSync(path.join(iconDir, i.file))), ...i }));
const manifest = {
  name: 'Сказки Товрела',
  short_name: 'Товрел',
  description: 'Сказки Товрела: головоломки и игры для детей на русском и татарском языках',
  lang: 'ru',
  dir: 'ltr',
  // Browsers that read translated names take the Tatar ones from here.
  name_localized: { tt: 'Товрел әкиятләре' },
  short_name_localized: { tt: 'Товрел' },
  id: './',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  display_override: ['fullscreen', 'standalone'],
  orientation: 'any',
  theme_color: kTheme,
  background_color: kTheme,
  categories: ['games', 'kids', 'education'],
  icons: icons.map((i) => ({ src: i.url, sizes: i.sizes, type: 'image/png', purpose: i.purpose })),
};
const manifestFile = put('manifest', '.webmanifest', Buffer.from(JSON.stringify(manifest, null, 1)));

// One version for the whole build: a change to any file is a new version.
build.version = sha256(written.slice().sort().join('\n')).slice(0, 16);

const html = fs.readFileSync(path.join(webSrc, 'index.html'), 'utf8')
  .replace('%MANIFEST%', manifestFile.url)
  .replaceAll('%ICON%', icons[0].url)
  .replace('%JS%', build.js.url)
  .replace('/*BUILD*/null', JSON.stringify(build));
fs.writeFileSync(path.join(out, 'index.html'), html);
const worker = fs.readFileSync(path.join(webSrc, 'sw.js'), 'utf8')
  .replace('/*VERSION*/\'\'', JSON.stringify(build.version))
  .replace('/*FILES*/[]', JSON.stringify(['./', ...written]));
fs.writeFileSync(path.join(out, 'sw.js'), worker);

// Compressed copies where they save at least a KiB: code and data, and even the packs of Ogg
// voices (their headers); not the PNG icons.
let plain = 0;
let sent = 0;
for (const name of fs.readdirSync(out)) {
  if (/\.png$/.test(name)) continue;
  const file = path.join(out, name);
  const size = fs.statSync(file).size;
  plain += size;
  if (size >= 2048) {
    execFileSync('gzip', ['-9', '-n', '-k', '-f', file]);
    execFileSync('brotli', ['-q', '11', '-k', '-f', file]);
    for (const ext of ['.gz', '.br']) {
      if (fs.statSync(file + ext).size > size - 1024) fs.rmSync(file + ext);
    }
  }
  sent += fs.existsSync(`${file}.br`) ? fs.statSync(`${file}.br`).size : size;
}
console.log(`web: version ${build.version}: ${plain} bytes, ${sent} with brotli`);
