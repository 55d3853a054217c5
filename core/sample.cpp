#include "core/sample.h"
