#include "engine/objects/kxTypes.h"
