/*
 * Emits, ages and draws textured particles from one config. Both create paths end in init(), which
 * asks for per-frame updates. Each update() first turns elapsed time into emitOne() calls, then
 * ages and moves the living particles, and draw() turns what is left into quads. emitOne() draws
 * the random values once and stores them as start values and per-second changes, so update() needs
 * no more randomness.
 */
#include "eng/ParticleSystem.h"

#include <cmath>
#include <random>

#include "eng/Engine.h"
#include "eng/Renderer.h"

namespace eng {

namespace {

float spread() {
    // Visual noise comes from its own stream, so particles never change the game's draws.
    std::uniform_real_distribution<float> d(-1.f, 1.f);
    return d(Engine::current().random().effects());
}

// Result lies within variance of base on either side: base 5 with variance 2 gives 3 to 7. It can
// go negative, so callers clamp where that matters.
float vary(float base, float variance) { return base + variance * spread(); }

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

constexpr float kDegToRad = kPi / 180.f;

}  // namespace

ParticleSystem::ParticleSystem() = default;

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    auto ps = createWithConfig(Engine::current().particles(plistFile));
    if (ps) ps->file_ = plistFile;
    return ps;
}

std::unique_ptr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto ps = std::make_unique<ParticleSystem>();
    ps->config_ = config;
    if (!ps->init()) return nullptr;
    return ps;
}

bool ParticleSystem::init() {
    scheduleUpdate();
    return true;
}

// Starts emission over from time zero and drops the living particles at once.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Ends emission only: living particles stay in the list, and update() keeps moving them until
// their life runs out.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.life = std::max(0.f, vary(c.lifespan, c.lifespanVariance));
    // Must come before the division by life below. update() still deducts this particle's
    // interval, so its loop ends even if no particle is ever added.
    if (p.life <= 0) return;
    const Vec2 local{c.sourcePosition.x + c.sourcePositionVariance.x * spread(),
                     c.sourcePosition.y + c.sourcePositionVariance.y * spread()};
    // Free particles live in the world and stay behind when the emitter moves.
    p.pos = positionType_ == PositionType::Free ? convertToWorldSpace(local) : local;
    // Gravity mode measures the radial direction from this point; the other mode circles around
    // it.
    p.start = p.pos;

    const float inv = 1.f / p.life;
    auto colour = [](const ParticleConfig::ColorF& base, const ParticleConfig::ColorF& var) {
        return ParticleConfig::ColorF{clamp01(vary(base.r, var.r)), clamp01(vary(base.g, var.g)),
                                      clamp01(vary(base.b, var.b)), clamp01(vary(base.a, var.a))};
    };
    p.color = colour(c.startColor, c.startColorVariance);
    const ParticleConfig::ColorF end = colour(c.endColor, c.endColorVariance);
    // Changes are per second: a size going from 10 to 4 over a life of 2 gets a delta of -3.
    p.deltaColor = {(end.r - p.color.r) * inv, (end.g - p.color.g) * inv, (end.b - p.color.b) * inv,
                    (end.a - p.color.a) * inv};

    p.size = std::max(0.f, vary(c.startSize, c.startSizeVariance));
    // An end size of -1 keeps the start size.
    const float endSize = c.endSize == -1 ? p.size : std::max(0.f, vary(c.endSize, c.endSizeVariance));
    p.deltaSize = (endSize - p.size) * inv;
    // Rotation stays in degrees until draw(), while the angles below are turned into radians here.
    p.rotation = vary(c.startSpin, c.startSpinVariance);
    p.deltaRotation = (vary(c.endSpin, c.endSpinVariance) - p.rotation) * inv;

    const float a = vary(c.angle, c.angleVariance) * kDegToRad;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        const float speed = vary(c.speed, c.speedVariance);
        p.dir = Vec2{std::cos(a), std::sin(a)} * speed;
        p.radialAccel = vary(c.radialAccel, c.radialAccelVariance);
        p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVariance);
    } else {
        // The position is still the centre here; update() puts the particle on its circle in the
        // same pass that emitted it.
        p.radius = vary(c.startRadius, c.startRadiusVariance);
        p.deltaRadius = (vary(c.endRadius, c.endRadiusVariance) - p.radius) * inv;
        p.angle = a;
        p.degreesPerSecond = vary(c.rotatePerSecond, c.rotatePerSecondVariance) * kDegToRad;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(double dt) {
    const auto fdt = static_cast<float>(dt);
    const double rate = config_.emissionRate();
    // The rate test also keeps the division below from dividing by zero.
    if (active_ && rate > 0) {
        const double every = 1.0 / rate;
        emitCounter_ += dt;
        // Time left over carries into the next frame. At 50 a second the interval is 0.02, so a dt
        // of 0.05 emits two and keeps 0.01.
        while (static_cast<int>(particles_.size()) < config_.maxParticles && emitCounter_ > every) {
            emitOne();
            emitCounter_ -= every;
        }
        // A full system forgets the time it owes, so no burst follows when places come free.
        if (static_cast<int>(particles_.size()) >= config_.maxParticles) emitCounter_ = 0;
    }
    if (active_) {
        elapsed_ += dt;
        // A negative duration never ends by itself. The check follows emission, so the last frame
        // still emits.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
    }

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= fdt;
        if (p.life <= 0) {
            // The last particle fills the gap and i stays put so that it gets its turn too.
            // Removal is cheap but changes the drawing order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (config_.mode == ParticleConfig::Mode::Gravity) {
            Vec2 radial = p.pos - p.start;
            const float len = std::sqrt(radial.x * radial.x + radial.y * radial.y);
            // A particle still at its start has no direction, so only gravity acts on it and
            // nothing is divided by zero.
            radial = len > 0 ? radial / len : Vec2{};
            // The radial direction turned a quarter circle counterclockwise: (1, 0) becomes (0,
            // 1).
            const Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
            const Vec2 accel = radial * p.radialAccel + tangential + config_.gravity;
            p.dir += accel * fdt;
            p.pos += p.dir * fdt;
        } else {
            p.angle += p.degreesPerSecond * fdt;
            p.radius += p.deltaRadius * fdt;
            // Worked out afresh from the centre each time. Angle 0 with radius 10 lies at (-10, 0)
            // from it.
            p.pos = p.start + Vec2{-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r = clamp01(p.color.r + p.deltaColor.r * fdt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * fdt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * fdt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * fdt);
        p.size = std::max(0.f, p.size + p.deltaSize * fdt);
        p.rotation += p.deltaRotation * fdt;
        ++i;
    }
}

void ParticleSystem::draw(DrawContext& ctx) {
    if (particles_.empty() || !config_.texture) return;
    const Color4B own = getDisplayedColor();
    for (const Particle& p : particles_) {
        const float h = p.size / 2;
        const float rad = -p.rotation * kDegToRad;  // clockwise, like nodes
        const float cs = std::cos(rad) * h;
        const float sn = std::sin(rad) * h;
        // Half-size corners turned around the centre; with no rotation and size 10 they run
        // (-5,-5), (5,-5), (5,5), (-5,5).
        const Vec2 offs[4] = {{-cs + sn, -sn - cs}, {cs + sn, sn - cs}, {cs - sn, sn + cs}, {-cs - sn, -sn + cs}};
        Vec2 corners[4];
        for (int k = 0; k < 4; ++k) {
            const Vec2 local = p.pos + offs[k];
            // Free particles already hold world positions, so the emitter's scale and rotation do
            // not touch their quads.
            corners[k] = positionType_ == PositionType::Free ? local : ctx.world.apply(local);
        }
        // Relies on channels staying within 0 to 1, as the clamps ensure: 1 becomes 255.5 and is
        // cut to 255.
        auto ch = [](float v, uint8_t o) { return mulChannel(static_cast<uint8_t>(v * 255.f + 0.5f), o); };
        const Color4B c{ch(p.color.r, own.r), ch(p.color.g, own.g), ch(p.color.b, own.b), ch(p.color.a, own.a)};
        ctx.renderer.drawTexture(*config_.texture, corners, c, config_.blend);
    }
}

}  // namespace eng
