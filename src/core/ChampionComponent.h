#pragma once
// The player's hero on the path. It is set up for a run from its catalogue row, travels
// from cell to cell (walk, jump, ice slide, knock-back) as frame-by-frame sequences, turns,
// and when a move ends runs the landing rules: falls and holes, score, path growth, items,
// water, the collapse of the blocks it leaves, magma, ice and the traps that react to a
// landing. Its health side takes hits with a short invincibility and blinking, dies by
// cause with the matching animation and tombstone, heals and keeps an SP gauge.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "core/PlayManager.h"
#include "core/RunTypes.h"
#include "data/ChampionModel.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/sequence/Sequence.h"

namespace tw {

class BlockComponent;
class NewPathManager;

class ChampionComponent final : public ComponentT<ChampionComponent> {
public:
    // --- movement ---
    PlayManagerLink _pm;
    ChampionModel championData;
    std::string championId;
    Node origin;
    Direction direction = Direction::none;
    int progress = 0;
    bool isMoving = false;
    bool isSliping = false;
    bool isRotating = false;
    bool isWatered = false;
    bool isBitten = false;
    Ref<GameObject> body;  // the visual child that turns; positions go to the whole object
    Ref<Animator> animator;
    bool isLeftLeg = false;
    std::string stepSfx = "footstep";
    std::string jumpSfx = "footstep";
    std::string slipSfx;

    // --- health ---
    bool isDead = false;
    bool isInvincible = false;
    float invincibleTime = 0.5f;
    Ref<GameObject> explosionEffect;  // effect templates
    Ref<GameObject> burnEffect;
    std::vector<Ref<MeshRenderer>> bodyRenderer;  // entries may be empty
    std::string damagedMaterial;  // material names
    std::string originalMaterial;
    int maxHp = 0;
    int startingHp = 0;
    int currentHp = 0;
    float maxSp = 100.0f;
    float sp = 0.0f;
    std::string damageSfx = "damage_8bit";
    std::string deadSfx = "damage_8bit";
    glm::vec3 canvasHudOffset{0.0f};

    // A walk or knock-back takes this long; a jump 1.5 times it, an ice slide 0.6666 times.
    float championMoveDuration() const;
    // How long a walk takes at that speed (a ChampionSpeed value).
    static float MoveDurationAt(std::int32_t speed);
    // Room for a wallet line ("120<size=50>+35</size>"), kept by the champion that writes it
    // and by the HUD's labels that show it.
    static constexpr std::size_t kWalletTextRoom = 48;

    // --- movement operations ---
    void InitChampionComponent(Node node, Direction dir);
    void SetChampionPosition(Node node);
    void SetChampionRotation(Direction dir);
    void SetAnimatorCrouch(bool value);
    void MoveChampion(Node beforeNode, Node afterNode, MoveType moveType, bool isRotate);
    void OnMoveComplete(Node beforeNode, Node afterNode, MoveType moveType, bool isRotate);
    void RotateChampion(Direction beforeDirection, Direction afterDirection, float rotateDuration);
    void SetTriggerToAnimator(const std::string& param);

    // --- health operations ---
    void TakeDamage(int damage, DamageType damageType);
    void TakeDamageHelper();
    void DamageEffect();
    void SetDamageMaterial();
    void SetOriginalMaterial();
    void MakeMaterialBlack();
    void MakeExplosionEffect();
    void MakeBurnEffect();
    void AddHp(int value);
    void AddSp(float value);
    void UseSp(float value);
    void SetIdleSpeed();

    // --- engine hooks ---
    void Awake() override;
    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;

    // The timed sequences, public so a test or a trap can watch them run.
    Sequence MoveChampionHelper(Node beforeNode, Node afterNode, float moveDuration, MoveType moveType,
                                bool isRotate);
    Sequence RotateChampionHelper(Direction beforeDirection, Direction afterDirection, float rotateDuration);
    Sequence DamageEffectCo(float blinkTime);

private:
    // Pieces of the landing rules, in the order they run.
    void PickUpItem(PlayManager& pm, NewPathManager& path, BlockComponent& landing, int& delta);
    void LandOnTerrain(NewPathManager& path, BlockComponent& landing);
    void TriggerTrap(NewPathManager& path, Node beforeNode);
    void SetRenderersMaterial(const std::string& materialName);

    // A copy (a new instance of a template) starts with no move or turn of its own.
    struct OwnHandle {
        SequenceHandle handle;
        OwnHandle() = default;
        OwnHandle(const OwnHandle&) {}
        OwnHandle& operator=(const OwnHandle&) { return *this; }
    };
    OwnHandle moveSequence_;
    OwnHandle rotateSequence_;
    // The wallet line of the last pickup, kept so that the next one is written in place.
    std::string walletText_;
};

// The "champion" part of the scenario runner's dump: the scene's champion, or null.
void RegisterChampionDump();
// The dump text of one champion.
std::string ChampionDumpJson(ChampionComponent& champion);

}  // namespace tw
