#pragma once

#include <QString>
#include <vector>

// What an open of a movie file learnt about it; plain values, so a worker thread can build it.
struct MovieFacts {
  int width = 0; // display size, sample aspect applied; 0 without video
  int height = 0;
  double duration = 0; // seconds; 0 when unknown and for still pictures
  double frameRate = 0;
  bool hasVideo = false;
  bool hasAudio = false;
  bool stillPicture = false; // a single image (JPEG, PNG, ...) rather than a moving picture
  struct Track {
    QString mediaType;
    QString codecType;
  };
  std::vector<Track> tracks;
};
