// The catalogue files inside a mounted dz archive, read by bare name
// through the real host's file API.
#include "module/engine/dz/dz.h"
#include "module/engine/dz/test/dz_test_fixture.h"
#include "module/game/services/catalogue/test/catalogue_test_files.h"

namespace {

class GameCatalogueHostTest : public DzTest {
 protected:
  void TearDown() override {
    GameCatalogue::destroy();
    DzTest::TearDown();
  }
};

TEST_F(GameCatalogueHostTest, TheCatalogueFilesLoadFromAMountedArchive) {
  pack("catalogue.dz", {{"List_payed.xml", toBytes(kListFile), dzpack::Method::kLz, 0},
                        {"Shop_payed.xml", toBytes(kShopFile), dzpack::Method::kStored, 0}});
  ASSERT_EQ(QkDzAttach("catalogue.dz"), QK_DZ_OK);
  expectTheCatalogueOfTheTestFiles();
}

TEST_F(GameCatalogueHostTest, WithoutTheFilesTheCatalogueIsEmpty) {
  GameCatalogue* catalogue = GameCatalogue::instance();
  EXPECT_TRUE(catalogue->getLocationList().empty());
  EXPECT_TRUE(catalogue->getTricks().empty());
}

}  // namespace
