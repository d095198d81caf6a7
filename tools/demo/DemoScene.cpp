#include "DemoScene.h"

#include "platform/app/App.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/scene/Math.h"
#include "platform/time/Time.h"
#include "platform/ui/RichText.h"

namespace tw::demo {

namespace {

// Turns its object about the vertical axis.
class Spinner : public ComponentT<Spinner> {
public:
    float degreesPerSecond = 60.0f;
    void Update() override {
        glm::vec3 e = transform().localEulerAngles();
        e.y += degreesPerSecond * Time::deltaTime();
        transform().SetLocalEulerAngles(e);
    }
    void VisitFields(FieldVisitor& v) override { v.Field("degreesPerSecond", degreesPerSecond); }
};

MaterialPtr MakeMaterial(const std::string& name, Color color) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = color;
    AddMaterial(m);
    return m;
}

GameObject* Block(App& app, const std::string& name, glm::vec3 centre, glm::vec3 scale, const MaterialPtr& material,
                  const std::string& mesh = "cube") {
    GameObject* o = app.CreateObject(name);
    o->transform.localPosition = centre;
    o->transform.localScale = scale;
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(material);
    return o;
}

void BuildScene(App& app) {
    const Layout& layout = DemoLayout();
    app.BeginConstruction();

    // The game's view: an orthographic camera tilted down over the path, turned 45 degrees.
    GameObject* cameraObject = app.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 4.2f;
    camera->backgroundColor = layout.background;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 100.0f;
    cameraObject->transform.SetLocalEulerAngles({35.0f, 45.0f, 0.0f});
    const glm::vec3 lookAt(1.5f, 0.0f, 0.5f);
    cameraObject->transform.localPosition = lookAt - cameraObject->transform.forward() * 30.0f;

    // The sun from the upper left of the picture: shadows fall down and to the right.
    GameObject* sunObject = app.CreateObject("Sun");
    sunObject->transform.SetLocalEulerAngles({53.0f, 114.0f, 0.0f});
    sunObject->AddComponent<Light>();

    const MaterialPtr ground = MakeMaterial("demo ground", Color::FromBytes(0x9B, 0xC5, 0x8A));
    const MaterialPtr bright = MakeMaterial("demo bright", Color::FromBytes(0xF3, 0xE3, 0xC3));
    const MaterialPtr dark = MakeMaterial("demo dark", Color::FromBytes(0xE0, 0xCB, 0xA2));
    const MaterialPtr red = MakeMaterial("demo red", Color::FromBytes(0xE2, 0x40, 0x3A));
    const MaterialPtr gold = MakeMaterial("demo gold", Color::FromBytes(0xF6, 0xC7, 0x44));
    const MaterialPtr water = MakeMaterial("demo water", Color{0.23f, 0.55f, 0.87f, 0.55f});
    water->transparent = true;
    water->glossiness = 0.6f;

    Block(app, "Ground", {1.0f, layout.groundY, 1.0f}, {0.8f, 1.0f, 0.8f}, ground, "plane")
        ->GetComponent<MeshRenderer>()->castShadows = false;

    // A path of unit blocks, tops at y = 0, in the checkerboard of the game's grid.
    const glm::ivec2 path[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {4, 2}, {-1, 0}, {-2, 0}};
    for (const glm::ivec2 cell : path) {
        const bool odd = ((cell.x + cell.y) & 1) != 0;
        Block(app, "Block " + std::to_string(cell.x) + "," + std::to_string(cell.y),
              {static_cast<float>(cell.x) + 0.5f, -0.5f, static_cast<float>(cell.y) + 0.5f}, glm::vec3(1.0f), odd ? dark : bright);
    }
    // Water: lower than the path and see-through, the ground showing beneath.
    Block(app, "Water", {2.5f, -0.8f, 1.5f}, {1.0f, 0.4f, 1.0f}, water);

    Block(app, "Red Cube", layout.redCube, glm::vec3(0.9f), red);

    // Four hovering cubes on one mesh and one material: a single instanced draw.
    for (std::size_t i = 0; i < layout.goldCubes.size(); ++i) {
        GameObject* c = Block(app, "Gold Cube " + std::to_string(i), layout.goldCubes[i], glm::vec3(0.5f), gold);
        c->AddComponent<Spinner>()->degreesPerSecond = 40.0f + 15.0f * static_cast<float>(i);
    }

    GameObject* figure = app.CreateObject("Figure");
    figure->transform.localPosition = {0.5f, 0.0f, 0.5f};
    figure->transform.SetLocalEulerAngles({0.0f, 205.0f, 0.0f});  // facing the camera, turned a little to its left
    figure->AddComponent<MeshRenderer>()->mesh = "models/demo_figure.vox";

    GameObject* sparkleObject = app.CreateObject("Sparkles");
    sparkleObject->transform.localPosition = {3.5f, 0.1f, 2.5f};
    auto* sparkles = sparkleObject->AddComponent<ParticleSystem>();
    sparkles->seed = 11;
    sparkles->emissionRate = 24.0f;
    sparkles->burstCount = 20;
    sparkles->startLifetime = 1.4f;
    sparkles->lifetimeVariation = 0.4f;
    sparkles->startSpeed = 2.6f;
    sparkles->speedVariation = 0.5f;
    sparkles->coneAngle = 30.0f;
    sparkles->gravity = 3.0f;
    sparkles->startSize = 0.14f;
    sparkles->sizeVariation = 0.4f;
    sparkles->startRotation = 90.0f;
    sparkles->startColor = Color::FromBytes(0xFF, 0xE2, 0x6B);
    sparkles->startColor2 = Color::FromBytes(0xFF, 0xFF, 0xFF);
    sparkles->randomStartColor = true;
    sparkles->lifeColorEnd = {1.0f, 0.8f, 0.6f, 0.0f};
    sparkles->lifeSizeEnd = 0.4f;

    app.EndConstruction();
}

}  // namespace

const Layout& DemoLayout() {
    static const Layout layout = [] {
        Layout l;
        l.groundY = -1.0f;
        l.redCube = {2.6f, -0.55f, -0.6f};
        // A row across the lower part of the picture, over open ground.
        const glm::vec3 base(-0.2f, l.groundY + 1.2f, -1.2f);
        const glm::vec3 right(0.7071f, 0.0f, -0.7071f);  // the camera's right
        for (std::size_t i = 0; i < l.goldCubes.size(); ++i)
            l.goldCubes[i] = base + right * (-1.5f + 0.7f * static_cast<float>(i));
        l.background = Color::FromBytes(0xA7, 0xD3, 0xE0);
        l.titleText = "Tumble <color=#FF0000>RED</color>";
        l.scoreText = "128";
        return l;
    }();
    return layout;
}

UiRect TitlePanelRect(glm::vec2 screen) { return {24.0f, screen.y - 124.0f, screen.x - 48.0f, 96.0f}; }

UiRect TitleRect(glm::vec2 screen) {
    const UiRect panel = TitlePanelRect(screen);
    return {panel.x + 16.0f, panel.y + 8.0f, panel.width - 32.0f, panel.height - 16.0f};
}

UiDrawList DemoUi(glm::vec2 screen) {
    const Layout& layout = DemoLayout();
    UiDrawList list;
    UiDrawItem panel;
    panel.kind = UiDrawKind::rounded;
    panel.rect = TitlePanelRect(screen);
    panel.color = Color::FromBytes(0x2E, 0x3A, 0x59, 235);
    panel.cornerRadius = 22.0f;
    panel.shadow = true;
    panel.shadowOffset = {0.0f, -6.0f};
    list.items.push_back(panel);

    UiDrawItem title;
    title.kind = UiDrawKind::text;
    title.rect = TitleRect(screen);
    title.runs = ParseRichText(layout.titleText, 56.0f, Color::White());
    title.alignment = TextAnchor::middleCenter;
    list.items.push_back(title);

    UiDrawItem score;
    score.kind = UiDrawKind::text;
    score.rect = {0.0f, screen.y - 260.0f, screen.x, 120.0f};
    score.runs = ParseRichText(layout.scoreText, 96.0f, Color::FromBytes(0xFF, 0xC6, 0x00));
    score.outline = true;
    score.outlineColor = {0.3f, 0.16f, 0.0f, 0.8f};
    score.outlineDistance = {2.0f, -2.0f};
    list.items.push_back(score);

    UiDrawItem button;
    button.kind = UiDrawKind::rounded;
    button.rect = {screen.x * 0.5f - 130.0f, 70.0f, 260.0f, 84.0f};
    button.color = Color::FromBytes(0xFF, 0xC6, 0x00);
    button.cornerRadius = 30.0f;
    button.shadow = true;
    list.items.push_back(button);

    UiDrawItem label;
    label.kind = UiDrawKind::text;
    label.rect = button.rect;
    label.runs = ParseRichText("PLAY", 44.0f, Color::FromBytes(0x5A, 0x33, 0x00));
    list.items.push_back(label);

    UiDrawItem hint;
    hint.kind = UiDrawKind::text;
    hint.rect = {16.0f, 14.0f, screen.x - 32.0f, 40.0f};
    hint.runs = ParseRichText("small text stays crisp: <size=14>14 px</size> <color=#FFC600>gold</color>", 20.0f,
                              Color::FromBytes(0x24, 0x33, 0x4A));
    hint.alignment = TextAnchor::middleLeft;
    list.items.push_back(hint);
    return list;
}

void RegisterDemoScene(App& app) {
    app.RegisterScene(kSceneName, [] { BuildScene(App::Current()); });
}

}  // namespace tw::demo
