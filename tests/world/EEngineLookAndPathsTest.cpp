// The forced camera look, path starts with a truck's marker, numbered screenshots and the shader
// constants.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gfx/Image.h"
#include "render/D3DDevice.h"
#include "render/ESky.h"
#include "render/RenderHooks.h"
#include "world/EngineFixture.h"

namespace {

using test::EngineTest;
using Lines = std::vector<std::string>;

// Adds nothing to EngineTest; the tests use its mesh, file, console and call-log helpers.
class LookAndPaths : public EngineTest {};

TEST_F(LookAndPaths, ALookHidesTheObjectItLooksFromAndGivesItsFlagsBackWhenReplaced) {
    EObjectSlot* tower = AddMesh("tower", DV{0, 50, 0});
    EObjectSlot* crane = AddMesh("crane", DV{0, 20, 0});
    EObjectSlot* field = AddMesh("field", DV{100, 0, 0});
    // The two flag values differ so the test can tell which object got which flags back.
    tower->m_uFlags = 0x2D;
    crane->m_uFlags = 0x0D;
    g_Settings.m_fFOV = 2.0f;
    // Taking the look sets the viewer's flags to just FLAG_DEAD, hides it for this frame, resets
    // the zoom to its base and puts the camera at the viewer's position.
    g_Engine.ForceCameraToLook(tower, field);
    EXPECT_EQ(tower->m_uFlags, FLAG_DEAD);
    EXPECT_EQ(tower->m_bVisibleThisFrame, 0);
    EXPECT_EQ(g_Settings.m_fFOV, g_Settings.m_fBaseFOV);  // the zoom back at its default
    EXPECT_EQ(g_Camera.m_vPosition, (DV{0, 50, 0}));

    // PrepareCamera turns the forced look on, tells the HUD and aims the camera from the tower at
    // (0, 50, 0) towards the field at (100, 0, 0). That direction is (100, −50, 0) normalised, so
    // a dot product of 1 means the camera points that way.
    g_Engine.PrepareCamera();
    EXPECT_EQ(g_Engine.m_bForcedLookActive, 1);
    EXPECT_TRUE(test::g_HudForcedLook);
    DV towards = pmath::Normalize(DV{100, -50, 0});
    EXPECT_NEAR(pmath::Dot(g_Camera.m_vDirection, towards), 1.0f, 1e-5f);

    // Switching the viewer gives the tower its saved 0x2D back and takes over the crane's flags.
    g_Engine.ForceCameraToLook(crane, field);
    EXPECT_EQ(tower->m_uFlags, 0x2Du);
    EXPECT_EQ(crane->m_uFlags, FLAG_DEAD);
    // A null pair ends the look and gives the crane its flags back. The next PrepareCamera then
    // clears the active flag and the HUD's.
    g_Engine.ForceCameraToLook(nullptr, nullptr);
    EXPECT_EQ(crane->m_uFlags, 0x0Du);
    g_Engine.PrepareCamera();
    EXPECT_EQ(g_Engine.m_bForcedLookActive, 0);
    EXPECT_FALSE(test::g_HudForcedLook);
}

TEST_F(LookAndPaths, DeletingAnObjectOfTheLookEndsTheLook) {
    // Runs twice within one test, calling SetUp and TearDown by hand so each pass starts from a
    // fresh world. Deleting either end of the look clears both pointers.
    for (bool deleteTheViewer : {true, false}) {
        SetUp();
        EObjectSlot* tower = AddMesh("tower");
        EObjectSlot* field = AddMesh("field");
        tower->m_uFlags = 0x0D;
        g_Engine.ForceCameraToLook(tower, field);
        g_Engine.DeleteObject(deleteTheViewer ? tower : field);
        EXPECT_EQ(g_Engine.m_pLookFrom, nullptr);
        EXPECT_EQ(g_Engine.m_pLookAt, nullptr);
        // A new object in the freed slot is not taken for the old one.
        EObjectSlot* newcomer = AddMesh("newcomer");
        newcomer->m_uFlags = 0x0D;
        g_Engine.ForceCameraToLook(nullptr, nullptr);
        g_Engine.PrepareCamera();
        EXPECT_EQ(newcomer->m_uFlags, 0x0Du);
        EXPECT_EQ(g_Engine.m_bForcedLookActive, 0);
        // When only the field was deleted, the viewer still exists and gets its 0x0D back.
        if (!deleteTheViewer) {
            EXPECT_EQ(tower->m_uFlags, 0x0Du);  // its flags given back
        }
        TearDown();
    }
}

TEST_F(LookAndPaths, AWorldEndEndsTheLook) {
    EObjectSlot* tower = AddMesh("tower");
    g_Engine.ForceCameraToLook(tower, AddMesh("field"));
    g_Engine.EndWorld();
    EXPECT_EQ(g_Engine.m_pLookFrom, nullptr);
    EXPECT_EQ(g_Engine.m_bForcedLookActive, 0);
}

TEST_F(LookAndPaths, AnObjectStartsOnAPathOnlyFromANodeThatExists) {
    EObjectSlot* cart = AddMesh("cart");
    // While the parameters are not enabled, starting does nothing and logs no error.
    g_Engine.StartBezierMoving(cart);  // parameters not enabled: nothing
    EXPECT_FALSE(Logged("ERROR with Bezier Moving: Start node doesn't exist!"));
    cart->m_pBezierParams->m_bEnabled = 1;
    std::strcpy(cart->m_pBezierParams->m_szStartNode, "road_start");
    g_Engine.StartBezierMoving(cart);
    Lines log = ConsoleLines();
    // The last three console lines are the error, the object's name and the missing node's name,
    // in that order.
    Lines tail(log.end() - 3, log.end());
    EXPECT_EQ(tail, (Lines{"ERROR with Bezier Moving: Start node doesn't exist!", "object name: cart",
                           "bad node name: road_start"}));
    EXPECT_FALSE(g_Engine.IsBezierMoving(cart));
}

TEST_F(LookAndPaths, ATruckMovesThroughAMarkerThatASecondStartReplaces) {
    // The marker model file is written first; the next test, which lacks it, logs that no marker
    // could be made.
    WriteFile("prefabs\\special\\marker.x", test::kTriangleModel);
    EObjectSlot* truck = AddMesh("truck", DV{10, 0, 5});
    truck->m_hTruck = reinterpret_cast<HTRUCK>(truck);
    truck->m_pBezierParams->m_bEnabled = 1;
    std::strcpy(truck->m_pBezierParams->m_szStartNode, "road_start");
    // Clears the calls already recorded, so the check below sees only those made by this start.
    TakeCalls();
    g_Engine.StartBezierMoving(truck);
    EObjectSlot* marker = truck->m_pLinkedObject;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->m_pOwner, truck);
    EXPECT_STREQ(marker->m_szFileName, "prefabs\\special\\marker.x");
    // The marker is owned by the truck, carries flag 128, sits at the truck's position at half
    // scale and copies the truck's start node.
    EXPECT_EQ(marker->m_uFlags, 128u);
    EXPECT_EQ(marker->m_vPosition, (DV{10, 0, 5}));
    EXPECT_EQ(marker->m_vScale, (DV{0.5f, 0.5f, 0.5f}));
    EXPECT_STREQ(marker->m_pBezierParams->m_szStartNode, "road_start");
    EXPECT_TRUE(Logged("Created bezier dummy for truck"));
    EXPECT_EQ(TakeCalls(), (Lines{"releaseTruckControls truck", "disableTruckDeactivation truck",
                                  "createTruckForObject "}));

    // A second start unhitches the truck from the old marker and replaces it, so the count stays
    // at the truck plus one marker.
    g_Engine.StartBezierMoving(truck);
    EXPECT_EQ(g_Engine.TotalObjects, 2);  // the truck and one marker
    EXPECT_EQ(TakeCalls().front(), "truckUnhitchFromMarker truck");
    // Stopping removes the marker and clears the truck's link to it.
    g_Engine.StopBezierMoving(truck);
    EXPECT_EQ(truck->m_pLinkedObject, nullptr);
    EXPECT_EQ(g_Engine.TotalObjects, 1);

    // Deleting the truck leaves no marker pointing at it.
    g_Engine.StartBezierMoving(truck);
    marker = truck->m_pLinkedObject;
    truck->m_hTruck = nullptr;
    g_Engine.DeleteObject(truck);
    // Deleting the truck clears the marker's owner pointer.
    EXPECT_EQ(marker->m_pOwner, nullptr);
}

TEST_F(LookAndPaths, AMarkerThatCannotBeMadeIsTold) {
    EObjectSlot* truck = AddMesh("truck");
    truck->m_hTruck = reinterpret_cast<HTRUCK>(truck);
    truck->m_pBezierParams->m_bEnabled = 1;
    g_Engine.StartBezierMoving(truck);
    EXPECT_TRUE(Logged("Failed to add hTruckJedzieZa for truck"));
    truck->m_hTruck = nullptr;
}

TEST_F(LookAndPaths, PathHelpersFollowATruckToItsMarker) {
    EObjectSlot* truck = AddMesh("truck");
    EObjectSlot* marker = AddMesh("marker");
    truck->m_hTruck = reinterpret_cast<HTRUCK>(truck);
    truck->m_pLinkedObject = marker;
    marker->m_pBezierState->m_bActive = 1;
    // For a truck, the moving state is read from its linked marker, and the mode set next is
    // written to that marker's state as well.
    EXPECT_TRUE(g_Engine.IsBezierMoving(truck));
    g_Engine.SetBezierMode(truck, 1, 2.5);
    EXPECT_EQ(marker->m_pBezierState->m_iFadeMode, 1);
    EXPECT_EQ(marker->m_pBezierState->m_dFadeTime, 2.5);
    // Passing through blockers clears the stop-at-blockers flag.
    g_Engine.SetPassingThroughBlockers(marker, true);
    EXPECT_EQ(marker->m_pBezierState->m_bStopAtBlockers, 0);
    EObjectSlot* cart = AddMesh("cart");
    cart->m_pBezierState->m_bActive = 1;
    // The cart has no truck handle, so stopping it acts on its own state.
    g_Engine.StopBezierMoving(cart);
    EXPECT_FALSE(g_Engine.IsBezierMoving(cart));
    truck->m_pLinkedObject = nullptr;
    truck->m_hTruck = nullptr;
}

TEST_F(LookAndPaths, ScreenshotsTakeTheFirstFreeNumberAndAreBmpsOfTheBackBuffer) {
    const test::Deadline deadline(20);
    // Clears the back buffer to a known colour, which the saved picture's first pixel is later
    // checked against.
    g_pd3dDevice->Clear(gfx::CLEAR_TARGET, 0xFF336699u, 1.0f, 0);
    // A name is taken by a picture, or by what is not one: a pipe, a folder, a link to itself.
    WriteFile("qv_screen0000.bmp", "taken");
    ASSERT_EQ(::mkfifo(Path("qv_screen0001.bmp").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("qv_screen0002.bmp"));
    std::filesystem::create_symlink("qv_screen0003.bmp", Path("qv_screen0003.bmp"));
    WriteFile("qv_screen0004.bmp", "taken");
    g_Engine.m_bScreenshot = 1;
    EXPECT_EQ(g_Engine.SaveScreenshot(), gfx::OK);
    // The request flag is cleared once the picture is saved.
    EXPECT_EQ(g_Engine.m_bScreenshot, 0);
    ASSERT_TRUE(Exists("qv_screen0005.bmp"));
    EXPECT_EQ(ReadFile("qv_screen0004.bmp"), "taken");
    EXPECT_TRUE(std::filesystem::is_fifo(Path("qv_screen0001.bmp")));
    EXPECT_TRUE(std::filesystem::is_directory(Path("qv_screen0002.bmp")));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("qv_screen0003.bmp")));
    gfx::ImageInfo info;
    ASSERT_EQ(gfx::GetImageInfoFromFile("qv_screen0005.bmp", info), gfx::OK);
    EXPECT_EQ(info.width, static_cast<uint32_t>(g_Settings.m_iScreenWidth));
    EXPECT_EQ(info.height, static_cast<uint32_t>(g_Settings.m_iScreenHeight));
    EXPECT_EQ(info.fileFormat, gfx::IFF_BMP);
    std::unique_ptr<gfx::Texture> picture;
    ASSERT_EQ(gfx::CreateTextureFromFile(*g_pd3dDevice, "qv_screen0005.bmp", picture), gfx::OK);
    gfx::LockedRect rect;
    ASSERT_EQ(picture->LockRect(0, rect, 0), gfx::OK);
    // The alpha byte is masked off; the low 24 bits must be the clear colour 0x336699.
    EXPECT_EQ(static_cast<const uint32_t*>(rect.bits)[0] & 0xFFFFFF, 0x336699u);
    picture->UnlockRect(0);
}

TEST_F(LookAndPaths, AfterAThousandScreenshotsTheLastIsKeptAndTheRefusalTold) {
    // Every name from 0000 to 0999 exists, so there is no free number. The save fails, the last
    // file stays unchanged and the refusal is logged.
    for (int n = 0; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "qv_screen%04d.bmp", n);
        WriteFile(name, "");
    }
    WriteFile("qv_screen0999.bmp", "the last one");
    EXPECT_NE(g_Engine.SaveScreenshot(), gfx::OK);
    EXPECT_EQ(ReadFile("qv_screen0999.bmp"), "the last one");
    EXPECT_TRUE(Logged("Screenshot not saved: qv_screen0000.bmp to qv_screen0999.bmp all exist"));
}

TEST_F(LookAndPaths, NoDeviceNoScreenshot) {
    // Without a device or back buffer the save fails, the request flag is still cleared and no
    // file is written.
    g_pBackBuffer.reset();
    g_pd3dDevice.reset();
    g_Engine.m_bScreenshot = 1;
    EXPECT_NE(g_Engine.SaveScreenshot(), gfx::OK);
    EXPECT_EQ(g_Engine.m_bScreenshot, 0);
    EXPECT_FALSE(Exists("qv_screen0000.bmp"));
}

TEST_F(LookAndPaths, ShaderLightsCarryTheCameraAndEachVisibleMeshsMatrices) {
    g_Camera.SetPosition(DV{0, 10, -20});
    g_Camera.SetupProjection();
    // Colour 0x80FF0033 has a red byte of 0xFF and a blue byte of 0x33, which is why light set 2
    // reads 1.0 in x and 0x33/255 in z.
    g_Sky.m_uAmbientColour[2] = 0x80FF0033u;
    EObjectSlot* seen = AddMesh("seen");
    EObjectSlot* hidden = AddMesh("hidden");
    EObjectSlot* excluded = AddMesh("excluded");
    seen->m_bVisibleThisFrame = 1;
    hidden->m_bVisibleThisFrame = 0;
    excluded->m_bVisibleThisFrame = 1;
    excluded->m_bExcluded = 1;
    ShaderLights constants;
    g_Engine.SetShaderLights(constants);
    EXPECT_EQ(constants.m_vCameraPosition.w, 1.0f);
    EXPECT_EQ(constants.m_vCameraPosition.y, 10.0f);
    EXPECT_FLOAT_EQ(constants.m_vLightSets[2].x, 1.0f);
    EXPECT_FLOAT_EQ(constants.m_vLightSets[2].z, 0x33 / 255.0f);
    // The view matrix times its inverse must give the identity to within 1e-5.
    pmath::Matrix both = constants.m_View * constants.m_ViewInverse;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(both.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
    // The mesh's world matrix is the identity here: its matrices are the camera's.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(seen->m_WorldView.m[r][c] + 1, constants.m_View.m[r][c] + 1);
    // The camera's position in the seen mesh's space is its world position, since the world matrix
    // is the identity; the w of 1 marks it as filled in. The hidden and excluded meshes keep a w
    // of 0.
    EXPECT_EQ(seen->m_fCameraInObject[1], 10.0f);
    EXPECT_EQ(seen->m_fCameraInObject[3], 1.0f);
    EXPECT_EQ(hidden->m_fCameraInObject[3], 0.0f);
    EXPECT_EQ(excluded->m_fCameraInObject[3], 0.0f);
}

}  // namespace
