#include "frontend/QualityManager.h"

// Quality levels are not connected yet: there is nothing to apply.
void QualityManager::Init() {}
