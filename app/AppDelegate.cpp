#include "app/AppDelegate.h"

void AppDelegate::initContextAttrs() {}

bool AppDelegate::applicationDidFinishLaunching() { return true; }

void AppDelegate::applicationDidEnterBackground() {}

void AppDelegate::applicationWillEnterForeground() {}
