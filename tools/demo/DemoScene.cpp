/*
 * Builds a small fixed scene that exercises the renderer and the UI, and tells callers where its
 * parts are. Registration installs the UI, hooks a caption onto the close-up camera and stores a
 * builder that runs when the scene is loaded. The builder makes cameras, light, blocks, figure and
 * particles first and the widgets last, all between the app's begin and end of construction.
 * Positions, texts and colours that tests compare come from one constant layout, so scene and
 * tests cannot drift apart. The close-up travels by name: a camera draws into a texture, and an
 * image shows the texture of that name.
 */
#include "DemoScene.h"

#include <cmath>
#include <filesystem>
#include <random>
#include <cstdio>
#include <optional>

#include "platform/app/App.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/scene/Math.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiComponents.h"

namespace tw::demo {

namespace {

// Turns its object about the vertical axis.
class Spinner : public ComponentT<Spinner> {
public:
    float degreesPerSecond = 60.0f;
    void Update() override {
        // The step is scaled by the frame's time, so the speed does not hang on the frame rate: at
        // 60 degrees per second a frame of 0.02 s adds 1.2 degrees.
        glm::vec3 e = transform().localEulerAngles();
        e.y += degreesPerSecond * Time::deltaTime();
        transform().SetLocalEulerAngles(e);
    }
    void VisitFields(FieldVisitor& v) override { v.Field("degreesPerSecond", degreesPerSecond); }
};

// The material is registered as well as returned, and the shared pointer lets several renderers
// use the one object.
MaterialPtr MakeMaterial(const std::string& name, Color color) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = color;
    AddMaterial(m);
    return m;
}

// Position and scale go straight to the transform, so for a cube the centre is its middle, not its
// base. The object is returned so that a caller can add to it or change its renderer.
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

// Used twice in the scene: as the figure's layer, and as the bit the close-up camera keeps in its
// mask. The two must agree or the close-up is empty.
constexpr int kFigureLayer = 1;

// A static inside the function is made at its first use, so the path can be set at any time
// without regard to the order in which globals are initialised.
std::string& FigureModel() {
    static std::string model = "models/demo_figure.vox";
    return model;
}

// Points a transform from eye towards target (no roll).
void LookAt(Transform& t, glm::vec3 eye, glm::vec3 target) {
    // Eye and target must differ: normalising a zero vector gives no usable direction.
    const glm::vec3 d = glm::normalize(target - eye);
    t.localPosition = eye;
    // A positive pitch looks down, hence the minus sign, and yaw is measured from +z towards +x: a
    // target straight along +x gives a yaw of 90 degrees.
    t.SetLocalEulerAngles({glm::degrees(-std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)), 0.0f});
}

// Anchors are fractions of the parent, with y counted upwards. Where the two anchors lie apart,
// the size is added to the stretch between them, so a negative one is an inset: the title panel's
// -70 leaves 790 - 70 = 720 units of the canvas's width.
GameObject* UiObject(App& app, const std::string& name, GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                     glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    GameObject* o = app.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

Text* Label(GameObject* o, const std::string& text, int size, Color color, TextAnchor alignment) {
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    return label;
}

// A picture whose quarters tell up from down and left from right: red top left, green top
// right, blue bottom left, white bottom right. Written aside and moved in place, so that
// runs side by side never read half a file.
void WriteQuadrantSprite(const std::string& path) {
    constexpr int kSize = 32;
    Picture p = Picture::Filled(kSize, kSize, Color::White());
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool top = y < kSize / 2, left = x < kSize / 2;
            const Color c = top ? (left ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1}) : (left ? Color{0, 0, 1, 1} : Color::White());
            // Three bytes to a pixel, rows one after another from the top: the pixel at x = 16, y
            // = 1 starts at byte (32 + 16) * 3 = 144.
            std::uint8_t* px = &p.pixels[static_cast<std::size_t>((y * kSize + x) * 3)];
            // The channels here are exactly 0 or 1, so cutting off the fraction loses nothing.
            px[0] = static_cast<std::uint8_t>(c.r * 255);
            px[1] = static_cast<std::uint8_t>(c.g * 255);
            px[2] = static_cast<std::uint8_t>(c.b * 255);
        }
    // The random number keeps two runs from writing the same unfinished file, and staying in the
    // target's folder keeps the rename within one file system.
    const std::string aside = path + "." + std::to_string(std::random_device{}()) + ".part";
    std::error_code ec;
    // The rename happens only after a successful write, and the error_code form reports a failure
    // without throwing.
    if (WritePng(aside, p)) std::filesystem::rename(aside, path, ec);
}

// The canvas of the phone layout: 790 x 1136 units, scaled to the window's width.
void BuildWidgets(App& app) {
    const Layout& layout = DemoLayout();
    GameObject* canvas = app.CreateObject("Demo Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();

    GameObject* panel = UiObject(app, "Title Panel", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, -36}, {-70, 140});
    auto* panelImage = panel->AddComponent<Image>();
    panelImage->color = Color::FromBytes(0x2E, 0x3A, 0x59, 235);
    panelImage->cornerRadius = 32.0f;
    panelImage->shadow = true;
    panelImage->shadowOffset = {0.0f, -8.0f};
    GameObject* title = UiObject(app, "Title", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20});
    Label(title, layout.titleText, 80, Color::White(), TextAnchor::middleCenter);

    GameObject* scoreObject = UiObject(app, "Score", canvas, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -196}, {600, 170});
    Text* score = Label(scoreObject, layout.scoreText, 140, Color::FromBytes(0xFF, 0xC6, 0x00), TextAnchor::middleCenter);
    // Sits on the same object as the score's text, which is what it outlines.
    auto* outline = scoreObject->AddComponent<Outline>();
    outline->effectColor = {0.30f, 0.16f, 0.0f, 0.8f};
    outline->effectDistance = {3.0f, -3.0f};

    GameObject* previewFrame = UiObject(app, "Preview Frame", canvas, {1, 1}, {1, 1}, {1, 1}, {-40, -380}, {196, 196});
    auto* frameImage = previewFrame->AddComponent<Image>();
    frameImage->color = Color::White();
    frameImage->cornerRadius = 18.0f;
    frameImage->shadow = true;
    // Stretched over the frame and 16 units smaller each way: 196 - 16 = 180, which leaves a white
    // border of 8 units on every side.
    GameObject* previewImage = UiObject(app, "Preview", previewFrame, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -16});
    // Not a file but the name the close-up camera renders to; change one without the other and the
    // frame has no picture.
    previewImage->AddComponent<Image>()->sprite = layout.previewTexture;

    GameObject* play = UiObject(app, "button_play", canvas, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 110}, {380, 120});
    auto* playImage = play->AddComponent<Image>();
    playImage->color = Color::FromBytes(0xFF, 0xC6, 0x00);
    playImage->cornerRadius = 42.0f;
    playImage->shadow = true;
    playImage->shadowOffset = {0.0f, -8.0f};
    auto* button = play->AddComponent<Button>();
    GameObject* playLabel = UiObject(app, "Text", play, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Label(playLabel, "PLAY", 64, Color::FromBytes(0x5A, 0x33, 0x00), TextAnchor::middleCenter);
    // The listener is stored in the button and may run much later, so it holds a Ref that it can
    // test, not a bare pointer to the score.
    const Ref<Text> scoreRef(score);
    button->onClick.AddListener([scoreRef] {
        std::printf("{\"clicked\":\"button_play\"}\n");
        // Output to a pipe is held back in a buffer; flushing lets a reading program see the click
        // at once.
        std::fflush(stdout);
        if (scoreRef) scoreRef->text = DemoLayout().clickedText;
    });

    // The file is made before an image names it, so it is there when the sprite comes to be
    // loaded.
    WriteQuadrantSprite(layout.quadrantSprite);
    GameObject* quadrants = UiObject(app, "Quadrants", canvas, {0, 1}, {0, 1}, {0, 1}, {40, -200}, {96, 96});
    quadrants->AddComponent<Image>()->sprite = layout.quadrantSprite;

    GameObject* hint = UiObject(app, "Hint", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 18}, {-48, 56});
    Label(hint, "small text stays crisp: <size=20>20 units</size> <color=#FFC600>gold</color>", 28,
          Color::FromBytes(0x24, 0x33, 0x4A), TextAnchor::middleLeft);
}

// Order matters in places: materials come before the blocks that use them, and the figure is
// placed and turned before the close-up camera is aimed from its transform.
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
    // Backs off along its own view direction, so the rotation has to be set first. Being
    // orthographic, the 30 units do not change the size of things; they only keep the scene
    // between the clip planes at 0.3 and 100.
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
    // The colour's alpha of 0.55 goes together with this flag, which marks the material for
    // see-through drawing.
    water->transparent = true;
    water->glossiness = 0.6f;

    Block(app, "Ground", {1.0f, layout.groundY, 1.0f}, {0.8f, 1.0f, 0.8f}, ground, "plane")
        ->GetComponent<MeshRenderer>()->castShadows = false;

    // A path of unit blocks, tops at y = 0, in the checkerboard of the game's grid.
    const glm::ivec2 path[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {4, 2}, {-1, 0}, {-2, 0}};
    for (const glm::ivec2 cell : path) {
        // The lowest bit is also right for negative sums: -1 & 1 is 1, so cell (-1, 0) is dark,
        // and (-2, 0) is bright.
        const bool odd = ((cell.x + cell.y) & 1) != 0;
        // A cell's number is its lower corner, so half a unit is added to reach the centre; at y =
        // -0.5 a block one unit high has its top at 0.
        Block(app, "Block " + std::to_string(cell.x) + "," + std::to_string(cell.y),
              {static_cast<float>(cell.x) + 0.5f, -0.5f, static_cast<float>(cell.y) + 0.5f}, glm::vec3(1.0f), odd ? dark : bright);
    }
    // Water: lower than the path and see-through, the ground showing beneath.
    Block(app, "Water", {2.5f, -0.8f, 1.5f}, {1.0f, 0.4f, 1.0f}, water);

    Block(app, "Red Cube", layout.redCube, glm::vec3(0.9f), red);

    // Four hovering cubes on one mesh and one material: a single instanced draw.
    for (std::size_t i = 0; i < layout.goldCubes.size(); ++i) {
        // All four take the same material pointer and the default mesh; a material for each would
        // break up the shared draw.
        GameObject* c = Block(app, "Gold Cube " + std::to_string(i), layout.goldCubes[i], glm::vec3(0.5f), gold);
        // Each cube turns at its own speed: 40, 55, 70 and 85 degrees per second. Only the
        // transforms differ.
        c->AddComponent<Spinner>()->degreesPerSecond = 40.0f + 15.0f * static_cast<float>(i);
    }

    GameObject* figure = app.CreateObject("Figure");
    figure->transform.localPosition = {0.5f, 0.0f, 0.5f};
    figure->transform.SetLocalEulerAngles({0.0f, 205.0f, 0.0f});  // facing the camera, turned a little to its left
    figure->AddComponent<MeshRenderer>()->mesh = FigureModel();

    GameObject* sparkleObject = app.CreateObject("Sparkles");
    // Just above the middle of the block at cell (3, 2), whose top is at 0.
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
    // Alpha runs down to 0, so a sparkle fades away instead of vanishing at full strength.
    sparkles->lifeColorEnd = {1.0f, 0.8f, 0.6f, 0.0f};
    sparkles->lifeSizeEnd = 0.4f;

    // A close-up of the figure alone (its layer) into a render texture, shown by the UI.
    figure->GetComponent<MeshRenderer>()->layer = kFigureLayer;
    GameObject* previewObject = app.CreateObject("Preview Camera");
    auto* preview = previewObject->AddComponent<Camera>();
    preview->orthographic = false;
    preview->fieldOfView = 30.0f;
    preview->targetTexture = layout.previewTexture;
    preview->targetWidth = preview->targetHeight = 256;
    preview->backgroundColor = layout.previewBackground;
    // Bit 1 alone, a mask of 2: blocks, water and cubes are left out and the background colour
    // shows behind the figure.
    preview->cullingMask = 1 << kFigureLayer;
    preview->depth = -1.0f;
    // Read after the figure has been turned, so the camera stays before its face if the angle is
    // changed.
    const glm::vec3 figureFront = figure->transform.forward();
    // The eye is 2.4 units in front and 1.1 up, aimed at a height of 0.42: a fall of 0.68, which
    // LookAt turns into a pitch of about 15.8 degrees down.
    const glm::vec3 eye = figure->transform.localPosition + figureFront * 2.4f + glm::vec3(0.0f, 1.1f, 0.0f);
    LookAt(previewObject->transform, eye, figure->transform.localPosition + glm::vec3(0.0f, 0.42f, 0.0f));

    BuildWidgets(app);
    app.EndConstruction();
}

}  // namespace

// The lambda runs once, at the first call, and every later call returns the same constant object,
// so references to it stay good until the program ends.
const Layout& DemoLayout() {
    static const Layout layout = [] {
        Layout l;
        // Set before the gold cubes are placed, since their height is counted from it.
        l.groundY = -1.0f;
        // The cube is 0.9 high, so its underside is at -0.55 - 0.45 = -1.0, the ground's height.
        l.redCube = {2.6f, -0.55f, -0.6f};
        // A row across the lower part of the picture, over open ground.
        const glm::vec3 base(-0.2f, l.groundY + 1.2f, -1.2f);
        // Follows from the main camera's yaw of 45 degrees; if that turns, this must turn with it
        // or the row no longer runs level across the picture. The offsets along it are -1.5, -0.8,
        // -0.1 and 0.6.
        const glm::vec3 right(0.7071f, 0.0f, -0.7071f);  // the camera's right
        for (std::size_t i = 0; i < l.goldCubes.size(); ++i)
            l.goldCubes[i] = base + right * (-1.5f + 0.7f * static_cast<float>(i));
        l.background = Color::FromBytes(0xA7, 0xD3, 0xE0);
        l.previewBackground = Color::FromBytes(0xFF, 0xF1, 0xC9);
        l.titleText = "Tumble <color=#FF0000>RED</color>";
        l.scoreText = "128";
        l.clickedText = "GO!";
        l.previewTexture = "demo_preview";
        l.previewCaption = "#demo 42";
        l.quadrantSprite = (std::filesystem::temp_directory_path() / "tw-demo-quadrants.png").string();
        return l;
    }();
    return layout;
}

// Asks the current app, so the scene has to be loaded first. Objects without a RectTransform, or
// whose rectangle cannot be had, are passed over; among objects of the same name the first with a
// rectangle wins.
UiRect WidgetRect(const std::string& name, glm::vec2 screen) {
    for (GameObject* o : App::Current().AllObjects())
        if (o->name == name)
            if (const auto* rt = o->GetComponent<RectTransform>())
                if (const std::optional<UiRect> r = rt->ScreenRect(screen)) return *r;
    return {};
}

// The path is copied into the renderer when the scene is built, so a call after that shows only at
// the next build.
void SetFigureModel(const std::string& assetPath) { FigureModel() = assetPath; }

void RegisterDemoScene(App& app) {
    InstallUi(app);
    // The close-up carries a caption, the way the game's death picture does.
    SetCameraUiSource("demo", [](const Camera& camera, glm::ivec2 size) {
        UiDrawList list;
        if (camera.gameObject().name != "Preview Camera") return list;
        UiDrawItem caption;
        caption.kind = UiDrawKind::text;
        // As wide as the picture, 256 for the close-up, so centring the text centres it in the
        // image.
        caption.rect = {0.0f, 6.0f, static_cast<float>(size.x), 40.0f};
        caption.runs = ParseRichText(DemoLayout().previewCaption, 28.0f, Color::FromBytes(0x8A, 0x2B, 0x1F));
        caption.alignment = TextAnchor::lowerCenter;
        list.items.push_back(caption);
        return list;
    });
    // Only stored here; the objects are made when the scene is loaded, in the app that is current
    // then.
    app.RegisterScene(kSceneName, [] { BuildScene(App::Current()); });
}

}  // namespace tw::demo
