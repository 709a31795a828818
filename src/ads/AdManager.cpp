#include "ads/AdManager.h"

// Advertising is not connected yet: there is nothing to initialise.
void AdManager::Init() {}
