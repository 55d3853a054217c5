// vidout.h -- the recorder's video output: presents turned into video frames
// at a constant rate on the virtual clock. Video frame k shows the last
// present at or before time k/fps (black before the first); with --seconds
// the file covers exactly the time asked, picture and sound alike, otherwise
// the last present shows until a frame after the end.
#pragma once
#include "recorder/recout.h"

extern const RECOUT VIDOUT_output;  // --video, with --fps and --scale
