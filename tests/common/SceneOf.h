#pragma once
// Tests reach a scene through the platform's scene manager: the scene of that name once it
// exists, as its own class.
#include "app/App.h"
#include "platform/Scene.h"

template <class SceneType>
SceneType* sceneOf(hexlume::App& app, const char* name) {
  return dynamic_cast<SceneType*>(app.platform().scenes().find(name));
}
