#pragma once
// The world size of what the main camera sees (exactly that when it is centred on the origin).

class ScreenSize {
  public:
    static float GetScreenToWorldHeight();
    static float GetScreenToWorldWidth();
};
