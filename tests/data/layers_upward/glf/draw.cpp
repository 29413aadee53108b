#include "glu/tess.h"
