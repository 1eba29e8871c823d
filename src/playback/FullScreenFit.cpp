#include "playback/FullScreenFit.h"

#include "platform/framework/Basics.h"

PictureFit FitPicture(int screenWidth, int screenHeight, int movieWidth, int movieHeight, bool caption) {
  PictureFit fit;
  // Without a picture there is nothing to scale (and the width ratio would divide by zero).
  if (movieWidth <= 0 || movieHeight <= 0) return fit;
  fit.fitted = true;
  const int band = caption ? screenHeight - 20 : screenHeight + 20;
  fit.width = screenWidth;
  fit.height = CInt((double(screenWidth) / movieWidth) * movieHeight);
  if (fit.height > band) {
    fit.height = band;
    fit.width = CInt((double(fit.height) / movieHeight) * movieWidth);
    fit.left = CInt((screenWidth - fit.width) / 2.0);
    fit.top = 0;
  } else {
    fit.top = CInt((band - fit.height) / 2.0);
    fit.left = 0;
  }
  return fit;
}
