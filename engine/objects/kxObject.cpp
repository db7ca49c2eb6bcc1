#include "engine/objects/kxObject.h"
