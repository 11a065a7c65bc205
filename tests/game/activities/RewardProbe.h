#pragma once
// What a reward leaves behind in a round: the praise sounds heard and the completion bursts the
// panel shows.

#include <string>
#include <vector>

#include "Harness.h"
#include "eng/Node.h"
#include "eng/ParticleSystem.h"
#include "frame/SettingPanel.h"

namespace test {

inline int praisesHeard(const RecordingAudio& audio) {
    int n = 0;
    for (const char* p : {"fantastic.mp3", "good_02.mp3", "Good_job.mp3", "nice_1.mp3", "perfect_01.mp3"})
        n += audio.count(p);
    return n;
}

// Where the panel of the round has shown its completion particles, oldest first.
inline std::vector<eng::Vec2> completionBursts(const eng::Node& round) {
    std::vector<eng::Vec2> at;
    for (const auto& n : round.getChildren())
        if (auto* panel = dynamic_cast<SettingPanel*>(n.get()))
            for (const auto& c : panel->getChildren())
                if (auto* p = dynamic_cast<eng::ParticleSystem*>(c.get());
                    p && p->getFileName() == "ToolCompleteParticle.plist")
                    at.push_back(p->getPosition());
    return at;
}

}  // namespace test
