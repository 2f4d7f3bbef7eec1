#include "controls/MScroll.h"
