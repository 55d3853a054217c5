#include "image/imgfx.h"
