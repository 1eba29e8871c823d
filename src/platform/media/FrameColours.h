#pragma once

// How a decoded frame's colours become the RGB of a poster, the way the player shows them: with the
// colour matrix, range and primaries the frame declares, and for an untagged frame libmpv's guesses
// (BT.709 for HD, BT.601 for SD, limited range, the primaries of the standard its size suggests).
// Internal to the media layer, beside the FFmpeg code that decodes the frames.

struct AVFrame;
struct SwsContext;
class QImage;

namespace FrameColours {
// Gives the scaler the frame's matrix and range, converting to full-range RGB.
void SetUpScaler(SwsContext* scaler, const AVFrame* frame);
// Converts the scaled picture from the frame's primaries to BT.709's, as the player's output is;
// nothing to do for BT.709 frames, grey ones and those the player tone-maps (PQ, HLG).
void ToShownPrimaries(const AVFrame* frame, QImage& image);
} // namespace FrameColours
