#include "app/Activities.h"

std::unique_ptr<eng::Scene> createActivityScene(int level) {
    switch (level) {
        default: return nullptr;
    }
}
