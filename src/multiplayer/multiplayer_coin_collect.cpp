/*
 * Creates the coins of a match and handles their pickup. Match_Coins puts a coin at each slot it
 * finds; in Start the coin draws its value, paints it on its face and registers with the UI
 * manager under its ID. Update keeps it turned to the camera. OnCollectThis passes the value on to
 * the multiplayer manager and the UI, then switches the coin off.
 */
#include "multiplayer/multiplayer_coin_collect.h"

#include <map>
#include <random>

#include "course/piece_catalog.h"
#include "flow/ui_manager.h"
#include "multiplayer/photon_multiplayer_manager.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/texture_gen.h"

namespace game {
using namespace qf;

namespace {

constexpr float kCoinRadius = 0.16f;
constexpr float kCoinHeight = 0.22f;  // centre above the felt

// Seven-segment digits drawn into the face: segments a..g as rectangles of a 3x5 cell box.
void Digit(TextureGen::Image& img, int digit, float x0, float y0, float w, float h, const Color& c) {
  // Indexed by the digit, so it must be 0 to 9. Entry 1 is "bc", the two bars on the right; y
  // grows downward, which puts 'a' at the top.
  static const char* kSegments[] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
  float t = w * 0.22f;
  float mid = y0 + h * 0.5f;
  for (const char* s = kSegments[digit]; *s; ++s) {
    switch (*s) {
      case 'a': TextureGen::Rect(img, x0, y0, x0 + w, y0 + t, c); break;
      case 'b': TextureGen::Rect(img, x0 + w - t, y0, x0 + w, mid, c); break;
      case 'c': TextureGen::Rect(img, x0 + w - t, mid, x0 + w, y0 + h, c); break;
      case 'd': TextureGen::Rect(img, x0, y0 + h - t, x0 + w, y0 + h, c); break;
      case 'e': TextureGen::Rect(img, x0, mid, x0 + t, y0 + h, c); break;
      case 'f': TextureGen::Rect(img, x0, y0, x0 + t, mid, c); break;
      case 'g': TextureGen::Rect(img, x0, mid - t * 0.5f, x0 + w, mid + t * 0.5f, c); break;
    }
  }
}

// One generator, seeded on first use, serves all coins, so each draw continues the same sequence.
std::mt19937& Rng() {
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

}  // namespace

std::shared_ptr<Texture> MultiplayerCoinCollect::FaceTexture(int value) {
  constexpr int n = 128;
  TextureGen::Image img(n, n, Color::Hex(0xF2C230));
  TextureGen::Ring(img, n * 0.5f, n * 0.5f, n * 0.42f, n * 0.06f, Color::Hex(0xC8901A));
  std::string digits = std::to_string(value);
  float w = 26.0f, h = 52.0f, gap = 10.0f;
  // Centres the digits on the face: two of them take 2 * 26 + 10 = 62 of the 128 pixels, so the
  // first starts at 33.
  float total = digits.size() * w + (digits.size() - 1) * gap;
  float x = (n - total) * 0.5f;
  for (char d : digits) {
    if (d >= '0' && d <= '9') Digit(img, d - '0', x, (n - h) * 0.5f, w, h, Color::Hex(0x7A4A06));
    x += w + gap;
  }
  return TextureGen::ToTexture(img, "Coin_" + digits);
}

GameObject* MultiplayerCoinCollect::Build(int id) {
  GameObject* coin = GameObject::Create("Coin_" + std::to_string(id));
  coin->SetTag("MultiplayerCollectible");
  auto* trigger = coin->AddComponent<SphereCollider>();
  // The trigger reaches 0.224, beyond the visible disc's 0.16, so a ball passing close by still
  // touches it. Being a trigger, it does not deflect the ball.
  trigger->radius = kCoinRadius * 1.4f;
  trigger->isTrigger = true;
  // The disc stands upright: a flat cylinder turned onto its edge, faced toward the camera.
  GameObject* disc = GameObject::Create("Disc", coin->transform());
  disc->transform()->localRotation = Quat::Euler(90.0f, 0.0f, 0.0f);
  disc->AddComponent<MeshFilter>()->SetMesh(std::make_shared<MeshData>(Primitives::Cylinder(kCoinRadius, 0.04f, 40)));
  auto rim = Material::Make(Color::Hex(0xE9B526));
  rim->specular = 0.8f;
  rim->glossiness = 0.8f;
  disc->AddComponent<MeshRenderer>()->materials = {rim};
  GameObject* face = GameObject::Create("Face", coin->transform());
  // Half the disc's thickness is 0.02, so the face floats 0.002 in front of it and the two
  // surfaces do not flicker. It sits on +z, the side that Update turns to the camera.
  face->transform()->localPosition = Vector3(0.0f, 0.0f, 0.022f);
  face->transform()->localRotation = Quat::Euler(-90.0f, 0.0f, 0.0f);
  face->AddComponent<MeshFilter>()->SetMesh(std::make_shared<MeshData>(Primitives::Plane(kCoinRadius * 1.6f, kCoinRadius * 1.6f)));
  auto faceMat = Material::Make(Color::White(), MaterialMode::Unlit);
  faceMat->doubleSided = true;
  auto* faceRenderer = face->AddComponent<MeshRenderer>();
  faceRenderer->materials = {faceMat};
  auto* collect = coin->AddComponent<MultiplayerCoinCollect>();
  collect->ID = id;
  collect->T = faceRenderer;
  return coin;
}

void MultiplayerCoinCollect::Start() {
  // The distribution includes both ends, hence the - 1; TotalValues must be at least 1.
  Val = ValueAt(std::uniform_int_distribution<int>(0, TotalValues - 1)(Rng()));
  if (T)
    if (auto m = T->material()) {
      // Two faces only: each value's texture is made once per run.
      static std::map<int, std::weak_ptr<Texture>> cache;
      // The cache holds weak references: coins of equal value share a texture while something
      // still owns it, and after that it is drawn anew.
      std::shared_ptr<Texture> tex = cache[Val].lock();
      if (!tex) cache[Val] = tex = FaceTexture(Val);
      m->mainTexture = tex;
    }
  if (GameObject* camUi = GameObject::FindWithTag("Cam_UI"))
    if (auto* um = camUi->GetComponent<UI_Manager>(); um && ID >= 0 && ID < 2) um->CurrentCollectibles[ID] = gameObject();
}

void MultiplayerCoinCollect::OnEnable() { collected_ = false; }

void MultiplayerCoinCollect::Update() {
  GameObject* cam = GameObject::FindWithTag("MainCamera");
  if (!cam) return;
  Vector3 to = cam->transform()->position() - transform()->position();
  // Dropping the height difference makes the coin turn about the vertical axis only, so it stays
  // upright under a high camera.
  to.y = 0.0f;
  // With the camera straight above, no direction is left and normalising would divide by zero; the
  // coin keeps its last rotation.
  if (glm::length(to) < 1e-4f) return;
  transform()->SetRotation(Quat::LookRotation(glm::normalize(to)));
}

void MultiplayerCoinCollect::OnCollectThis() {
  if (collected_ || !gameObject()->activeInHierarchy()) return;
  if (auto* pmm = PhotonMultiplayerManager::Instance()) pmm->PlayerGotCoins(Val, ID);
  if (GameObject* camUi = GameObject::FindWithTag("Cam_UI"))
    if (auto* um = camUi->GetComponent<UI_Manager>()) um->PlayerCollectedCoins(Val);
  // Comes after the reports. Once inactive, the coin fails the test at the top, so another call
  // does not pay out again.
  gameObject()->SetActive(false);
}

void Match_Coins::Start() {
  const char* slots[] = {PieceObjects::CoinSlot0, PieceObjects::CoinSlot1};
  for (int id = 0; id < 2; ++id) {
    GameObject* slot = GameObject::Find(slots[id]);
    // A missing slot costs only its own coin. The other keeps its ID, so a course with just the
    // second slot gets coin 1.
    if (!slot) continue;
    GameObject* coin = MultiplayerCoinCollect::Build(id);
    coin->transform()->SetPosition(slot->transform()->position() + Vector3(0.0f, kCoinHeight, 0.0f));
  }
}

}  // namespace game
