// Every screen of the program, registered by name.
#pragma once

#include "runtime/app.h"

// Registers screen class T under its short name.
template <class T>
void registerScreen(rt::App& app, const char* name) {
  app.registerScreen(name, [](rt::App& a) { return std::make_unique<T>(a); });
}

// Each folder of screens registers its own.
namespace shell {
void registerScreens(rt::App& app);
}
namespace rounds {
void registerScreens(rt::App& app);
}
namespace boards {
void registerScreens(rt::App& app);
}
namespace setup {
void registerScreens(rt::App& app);
}

// All of them.
void registerAllScreens(rt::App& app);
