#pragma once
// A particle emitter described by a particle-designer property list: gravity or radial mode,
// emission rate from maximum particles over lifespan, a duration (-1 forever), variances for
// everything. Free particles stay where they were born; grouped ones move with the emitter.
// A missing file gives an emitter that emits nothing.

#include <memory>
#include <string>
#include <vector>

#include "eng/Node.h"
#include "eng/Resources.h"

namespace eng {

class ParticleSystem : public Node {
public:
    enum class PositionType { Free, Relative, Grouped };

    ParticleSystem();
    static std::unique_ptr<ParticleSystem> create(const std::string& plistFile);
    static std::unique_ptr<ParticleSystem> createWithConfig(const ParticleConfig& config);
    const char* typeName() const override { return "Particles"; }
    bool init() override;

    // Starts emitting anew (clearing live particles); stop ends emission, live particles
    // finish their lives.
    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    const ParticleConfig& getConfig() const { return config_; }
    const std::string& getFileName() const { return file_; }

    void update(double dt) override;
    void draw(DrawContext& ctx) override;

    struct Particle {
        Vec2 pos;        // world space (free) or emitter space (grouped)
        Vec2 start;      // where it was born
        Vec2 dir;        // gravity mode velocity
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radial mode
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        ParticleConfig::ColorF color, deltaColor;
        float life = 0;
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

private:
    void emitOne();

    ParticleConfig config_;
    std::string file_;
    PositionType positionType_ = PositionType::Free;
    std::vector<Particle> particles_;
    bool active_ = true;
    double elapsed_ = 0;
    double emitCounter_ = 0;
};

}  // namespace eng
