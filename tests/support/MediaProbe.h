#pragma once

#include <QString>

// What a written movie holds, read back with FFmpeg's libraries.
struct ProbedMovie {
  bool opened = false;
  QString format;       // the demuxer's names, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
  QString majorBrand;   // "qt  " for a QuickTime movie, "isom" for MPEG-4
  QString videoCodec;   // "h264", "mpeg4", ... empty without video
  QString videoProfile; // "Baseline", "Main", ... as FFmpeg names it
  int width = 0, height = 0;
  double frameRate = 0; // frames over the stream's duration
  int frames = 0;
  QString audioCodec;
  int sampleRate = 0;
  int channels = 0;
  double duration = 0;
};

ProbedMovie ProbeMovie(const QString& path);
