#include "image/img.h"
