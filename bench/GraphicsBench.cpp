// What the renderer does on the CPU each frame for a long path: gathering the scene and
// ordering one camera's draws, and meshing a champion-sized voxel model.
#include <benchmark/benchmark.h>

#include <string>

#include "HeapCalls.h"
#include "platform/app/App.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/RenderScene.h"
#include "platform/graphics/VoxelModel.h"

namespace {

// Blocks lie in rows of 20 along x, each full row moving one unit along z: block 45 lands at x = 5
// - 10 = -5, z = 2 - 10 = -8.
void BuildPath(tw::App& app, int blocks) {
    auto* camera = app.CreateObject("camera")->AddComponent<tw::Camera>();
    camera->transform().SetLocalEulerAngles({35.0f, 45.0f, 0.0f});
    // The rotation has to be set first, since forward() depends on it; backing 30 units along it
    // leaves the camera facing the origin.
    camera->transform().localPosition = -30.0f * camera->transform().forward();
    camera->orthographicSize = 8.0f;
    const tw::MaterialPtr materials[3] = {tw::GetMaterial("bench bright"), tw::GetMaterial("bench dark"),
                                          tw::GetMaterial("bench water")};
    materials[2]->transparent = true;
    for (int i = 0; i < blocks; ++i) {
        tw::GameObject* o = app.CreateObject("block");
        o->transform.localPosition = {static_cast<float>(i % 20) - 10.0f, -0.5f, static_cast<float>(i / 20) - 10.0f};
        auto* r = o->AddComponent<tw::MeshRenderer>();
        r->mesh = "cube";
        // Multiples of 7 get the transparent material and the rest alternate by parity: 7 is
        // water, 8 bright, 9 dark. The draw list so has both kinds to order.
        r->SetSharedMaterial(materials[i % 7 == 0 ? 2 : i % 2]);
    }
}

void BM_CollectAndOrderOneCamera(benchmark::State& state) {
    tw::App app;
    BuildPath(app, static_cast<int>(state.range(0)));
    // The buffers are kept from frame to frame, as the renderer keeps them.
    tw::RenderScene scene;
    tw::CameraDrawList list;
    // One uncounted pass lets the buffers grow before the heap count is read. Collecting comes
    // first because the draw list is built from the scene's items and front camera.
    tw::CollectRenderScene(app, scene);
    tw::BuildCameraDrawList(scene.items, *scene.cameras.front(), {540, 960}, list);
    const long long before = twbench::HeapCalls();
    for (auto _ : state) {
        tw::CollectRenderScene(app, scene);
        tw::BuildCameraDrawList(scene.items, *scene.cameras.front(), {540, 960}, list);
        benchmark::DoNotOptimize(list.opaque.data());
    }
    twbench::ReportHeapPerFrame(state, before);
}
BENCHMARK(BM_CollectAndOrderOneCamera)->Arg(100)->Arg(1000)->Arg(10000);

void BM_MeshChampionSizedModel(benchmark::State& state) {
    std::string text = "voxel 0.08\ncolor a #D8423A\ncolor b #F2C9A0\n";
    // Twelve layers of eight "aaaabbbb" rows make 12 * 8 * 8 = 768 filled cells, half of each
    // colour.
    for (int y = 0; y < 12; ++y) {
        text += "layer\n";
        for (int z = 0; z < 8; ++z) text += std::string(4, 'a') + std::string(4, 'b') + "\n";
    }
    std::string error;
    const auto model = tw::VoxelModel::Parse(text, "bench", error);
    for (auto _ : state) {
        // The mesh is built and destroyed inside the loop, so both are timed; parsing is not.
        const tw::Mesh mesh = model->BuildMesh();
        benchmark::DoNotOptimize(mesh.indices.data());
    }
}
BENCHMARK(BM_MeshChampionSizedModel);

}  // namespace
