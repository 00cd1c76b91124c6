// The share preview and the saved picture keep the screen's way up: a frame red above and blue
// below shows red at the top of the preview and is saved with red in the first rows.
#include <stb/stb_image.h>

#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "services/global_share.h"
#include "tests/services/services_fixture.h"

namespace svctest {
namespace {
using namespace qf;
using namespace game;

struct Rgb {
  int r, g, b;
};

// The limits leave room for blending and filtering at the edges. The dark card, about 26 in each
// channel, passes neither test, so an empty preview cannot be taken for a picture.
bool Reddish(Rgb c) { return c.r > 180 && c.b < 90; }
bool Bluish(Rgb c) { return c.b > 180 && c.r < 90; }

class SharePreview : public Fixture {};

TEST_F(SharePreview, PreviewAndSavedPictureAreUpright) {
  Screen::SetSize(320, 180);
  RenderOptions o;
  o.headless = true;
  o.width = 320;
  o.height = 180;
  std::string error;
  RenderSystem* render = RenderSystem::Install(*engine, o, &error);
  // The test compares drawn pixels, so without a GL context there is nothing to check and it is
  // skipped rather than failed.
  if (!render || !render->hasGL()) GTEST_SKIP() << "no GL context on this machine (" << error << ")";
  engine->AddSystem<UiSystem>();
  GameObject::Create("Main Camera")->AddComponent<Camera>();

  Canvas* frame = UiFactory::CreateCanvas("Frame", 0);
  Image* top = UiFactory::CreateImage("Top", frame->transform(), UiSprites::White(), Color(1, 0, 0, 1));
  top->rectTransform()->Stretch(0, 360, 0, 0);
  Image* bottom = UiFactory::CreateImage("Bottom", frame->transform(), UiSprites::White(), Color(0, 0, 1, 1));
  bottom->rectTransform()->Stretch(0, 0, 0, 360);
  // Order 10 draws above the frame's 0, and the card fills the canvas. The pixels read later
  // therefore come from the preview and not from the frame behind it.
  Canvas* over = UiFactory::CreateCanvas("Preview", 10);
  RectTransform* card = UiFactory::CreatePanel("Card", over->transform(), Color(0.1f, 0.1f, 0.1f, 1));
  card->Stretch();
  Image* shot = UiFactory::CreateImage("Capture", card->transform(), nullptr, Color::White());
  shot->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {640, 360});
  // The card is hidden during the capture, or it would cover the red and blue being captured.
  card->gameObject()->SetActive(false);
  auto* share = GameObject::Create("GlobalShare")->AddComponent<GlobalShare>();
  share->Im = shot;
  share->ImObj = card->gameObject();
  engine->RunFrames(2);

  share->PrepareScreenshot();
  engine->RunSeconds(0.2f);
  ASSERT_TRUE(card->gameObject()->activeSelf());
  // The card has only just been switched on and must be drawn before its pixels are read.
  engine->RunFrames(2);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(render->ReadPixels(&px, &w, &h, &error)) << error;
  auto k = shot->rectTransform()->GetWorldCorners();  // screen pixels, origin bottom-left
  auto at = [&](float fy) {  // fy: fraction of the preview's height from its top
    int x = static_cast<int>((k[0].x + k[2].x) * 0.5f);
    int y = static_cast<int>(k[1].y - fy * (k[1].y - k[0].y));
    // Corner heights count from the bottom while ReadPixels gives the top row first, hence the
    // reversal: with h = 180, y = 0 is row 179.
    const uint8_t* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
    return Rgb{p[0], p[1], p[2]};
  };
  EXPECT_TRUE(Reddish(at(0.2f))) << "the top of the preview shows the top of the screen";
  EXPECT_TRUE(Bluish(at(0.8f)));

  share->Share_Screenshot();
  int pw = 0, ph = 0, comp = 0;
  std::string saved = (dir / GlobalShare::kShareFileName).string();
  // Asking for four channels fixes the pixel size at four bytes, whatever the file holds, and the
  // row offset below relies on that.
  unsigned char* png = stbi_load(saved.c_str(), &pw, &ph, &comp, 4);
  ASSERT_NE(png, nullptr) << saved;
  Rgb first{png[0], png[1], png[2]};
  const unsigned char* l = png + static_cast<size_t>(ph - 1) * pw * 4;
  Rgb last{l[0], l[1], l[2]};
  stbi_image_free(png);
  EXPECT_TRUE(Reddish(first)) << "the saved picture starts with the top of the screen";
  EXPECT_TRUE(Bluish(last));
}

}  // namespace
}  // namespace svctest
