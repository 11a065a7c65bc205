#pragma once
// The host calls the desktop offers: the share call, which has no share sheet here and only
// writes the full path of the picture to the log. Any other lookup finds nothing.

#include "eng/Engine.h"
#include "eng/Services.h"

namespace plat {

class DesktopHost : public eng::HostCalls {
public:
    explicit DesktopHost(eng::Engine& engine) : engine_(engine) {}
    StringMethod findStaticMethod(const std::string& className, const std::string& method,
                                  const std::string& signature) override;

private:
    eng::Engine& engine_;
};

}  // namespace plat
