// A benchmark's fake host with the run-time layer started, the sample
// moves and body ("0.xml") in its files and the moves library loaded;
// everything the game kept goes with it.
#pragma once

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/test/sample_moves.h"
#include "tools/bodysample/sample_body.h"

class BenchHost {
 public:
  BenchHost() : host(qkfake::FakeHost::get()) {
    host.reset();
    testGameMain() = TestGameMain{};
    QkCrtStartup();
    qkcrt::srand(1);
    putSampleMoves(host);
    host.files["0.xml"].bytes = bodysample::sampleBodyXml();
  }
  ~BenchHost() {
    MovesLibrary::free(library_);
    XmlDocumentCache::destroy();
    scene2d::CCSpriteFrameCache::purgeShared();
    scene2d::CCAutoreleaseStack::purge();
    delete scene2d::CCDirector::sharedIfAny();
    QkCrtShutdown(0);
  }
  BenchHost(const BenchHost&) = delete;
  BenchHost& operator=(const BenchHost&) = delete;

  // Loads the moves library once the host holds every file it needs.
  void loadMoves() { library_ = MovesLibrary::load(); }

  qkfake::FakeHost& host;

 private:
  MovesLibrary* library_ = nullptr;
};
