#include "plat/DesktopHost.h"

namespace plat {

eng::HostCalls::StringMethod DesktopHost::findStaticMethod(const std::string& className, const std::string& method,
                                                           const std::string& signature) {
    if (className != "com/zuva/zuva/AppActivity" || method != "callShare" || signature != "(Ljava/lang/String;)V")
        return {};
    return [this](const std::string& file) {
        // The argument comes with its leading slash; the host joins it to the writable folder.
        std::string dir = engine_.writablePath();
        if (!dir.empty() && dir.back() == '/' && !file.empty() && file.front() == '/') dir.pop_back();
        engine_.log("share: no share sheet on this platform; the picture is " + dir + file);
    };
}

}  // namespace plat
