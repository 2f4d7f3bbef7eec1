#include "buttons/PushButtons.h"
