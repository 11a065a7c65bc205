#pragma once

#include <memory>

#include "eng/Layer.h"
#include "eng/Scene.h"

class HomeScreen : public eng::Layer {
public:
    static std::unique_ptr<eng::Scene> scene();
    bool init() override;
    const char* typeName() const override { return "HomeScreen"; }
};
