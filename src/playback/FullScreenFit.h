#pragma once

// Where the full-screen player puts the picture: the window is screenWidth wide and
// screenHeight + 20 high (its last 20 pixels below the screen). With the caption the picture fits
// into screenHeight - 20, leaving the caption's band free.
struct PictureFit {
  bool fitted = false; // false for a movie without a picture (natural size 0)
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

PictureFit FitPicture(int screenWidth, int screenHeight, int movieWidth, int movieHeight, bool caption);
