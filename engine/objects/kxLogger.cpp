#include "engine/objects/kxLogger.h"
