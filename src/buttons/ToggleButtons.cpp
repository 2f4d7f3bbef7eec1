#include "buttons/ToggleButtons.h"
