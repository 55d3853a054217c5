#include "image/rgb888.h"
