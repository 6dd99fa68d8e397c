/*
 * Checks how materials are set by property name, shared between users and copied for a single
 * renderer. Inline JSON with equal content yields one shared object, while asking a renderer for
 * its own material gives it a separate one. The last test goes through the reflected fields that
 * turn JSON values into component members. Tests that create objects reset the world at both ends.
 */
#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;

TEST(Material, NamedPropertiesMapToTheLook) {
  Material m;
  m.SetColor("_Color", Color(1, 0, 0));
  m.SetColor("_EmissionColor", Color(0, 1, 0));
  m.SetColor("_RimColor", Color(0, 0, 1));
  EXPECT_EQ(m.color, Color(1, 0, 0));
  EXPECT_EQ(m.emission, Color(0, 1, 0));
  EXPECT_EQ(m.GetColor("_RimColor"), Color(0, 0, 1));
  // Setting the emission colour does not switch emission on; only the keyword does.
  EXPECT_FALSE(m.emissionOn());
  m.EnableKeyword("_EMISSION");
  EXPECT_TRUE(m.emissionOn());
  m.DisableKeyword("_EMISSION");
  EXPECT_FALSE(m.emissionOn());
}

TEST(Material, IdenticalInlineJsonSharesOneMaterial) {
  const json a = json::parse(R"({"color":"#336699","blend":"additive","emission":[1,1,0],"emissionOn":true})");
  auto m1 = Material::Shared(a), m2 = Material::Shared(a);
  // Compares pointers: equal content must give the same object, not just an equal one.
  EXPECT_EQ(m1, m2);
  EXPECT_NE(m1, Material::Shared(json::parse(R"({"color":"#336699"})")));
  EXPECT_EQ(m1->blend, BlendMode::Additive);
  EXPECT_TRUE(m1->emissionOn());
  EXPECT_NEAR(m1->color.g, 0x66 / 255.0f, 1e-6f);
}

TEST(Material, ARendererOwnMaterialLeavesTheSharedOneAlone) {
  World::Reset();
  auto shared = std::make_shared<Material>();
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  for (GameObject* g : {a, b}) g->AddComponent<MeshRenderer>()->SetMaterial(shared);
  // The call to material() is what splits this renderer from the shared material, so it has to
  // come before the change of colour. Writing through sharedMaterial instead would recolour B as
  // well.
  Material* own = a->GetComponent<MeshRenderer>()->material();
  own->SetColor("_EmissionColor", Color(1, 0, 0));
  EXPECT_NE(own, shared.get());
  EXPECT_NE(own->id(), shared->id());
  EXPECT_EQ(shared->emission, Color::black());
  EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial, shared);
  // A second call returns the same copy, so pointers and earlier changes stay good.
  EXPECT_EQ(a->GetComponent<MeshRenderer>()->material(), own);  // made once
  World::Reset();
}

TEST(Material, SceneFieldsTakeInlineMaterialsAndMeshes) {
  World::Reset();
  GameObject* g = GameObject::Create("G");
  auto* f = g->AddComponent<MeshFilter>();
  auto* r = g->AddComponent<MeshRenderer>();
  // read converts the JSON value into the member and returns whether it accepted it. Here a string
  // names the mesh to load.
  EXPECT_TRUE(f->classInfo()->FindField("mesh")->read(*f, json("primitive:sphere"), nullptr));
  EXPECT_TRUE(r->classInfo()->FindField("material")->read(*r, json::parse(R"({"color":[0,1,0]})"), nullptr));
  // A plain number is no material. The refusal leaves the field as it was, which the colour check
  // below relies on.
  EXPECT_FALSE(r->classInfo()->FindField("material")->read(*r, json(3), nullptr));
  ASSERT_TRUE(f->mesh);
  EXPECT_GT(f->mesh->triangleCount(), 0u);
  EXPECT_EQ(r->sharedMaterial->color, Color(0, 1, 0));
  World::Reset();
}
