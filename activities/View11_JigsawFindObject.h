#pragma once
// Activity 11: the black silhouette of an object above three coloured pictures; the child drags
// the matching picture onto the silhouette.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "eng/Scene.h"
#include "eng/Sprite.h"
#include "frame/ActivityFrame.h"

class View11_JigsawFindObject : public ActivityFrame {
public:
    static std::unique_ptr<eng::Scene> scene();
    View11_JigsawFindObject();
    const char* typeName() const override { return "View11_JigsawFindObject"; }

private:
    void drawRound() override;
    void buildPlayArea() override;
    // The object's word, spoken when its piece is put on the silhouette.
    std::vector<std::string> roundSounds() const override { return {spokenObject()}; }
    std::string spokenObject() const;
    void touchBegan(eng::Vec2 at) override;
    void touchMoved(eng::Vec2 at) override;
    void touchEnded(eng::Vec2 at) override;
    RoundAnswer answer() const override;
    // The pieces by their slots, left to right, each to be put on the silhouette.
    std::vector<FocusItem> focusItems() const override;

    std::vector<int> objectOrder;  // entry 0 is the asked object, 1 and 2 the others
    std::vector<int> slotOrder;    // piece i rests in slot slotOrder[i]
    eng::Sprite* silhouette = nullptr;  // tagged with the asked object
    std::array<eng::Sprite*, 3> pieces{};  // each tagged with its object
    std::array<eng::Vec2, 3> slotPositions{};
    bool isDragging = false;
    int draggedPiece = 0;
};
