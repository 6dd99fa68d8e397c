// Proof that the wasm prefix built by scripts/web-deps.sh links and works: one program that uses
// every library the way the game does, run under node. Prints one line per library and exits
// non-zero on the first thing that is wrong.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <btBulletDynamicsCommon.h>
#include <sqlite3.h>
#include <zip.h>

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <botan/block_cipher.h>
#include <botan/system_rng.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int failures = 0;

// A failure is counted and the program goes on, so one run shows the state of every library. main
// turns the count into the exit code.
void Report(const char* what, bool ok, const std::string& detail = {}) {
  std::printf("%-10s %s%s%s\n", what, ok ? "ok" : "FAILED", detail.empty() ? "" : ": ", detail.c_str());
  if (!ok) ++failures;
}

// Gives the first column of the first row as text, so the integer 42 comes back as "42". A failed
// statement or an empty result gives "<error>", and a NULL gives an empty string.
std::string Query1(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  std::string out = "<error>";
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    // The text belongs to the statement, so it must be copied before sqlite3_finalize.
    out = t ? reinterpret_cast<const char*>(t) : "";
  }
  sqlite3_finalize(st);
  return out;
}

void CheckSqlite() {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(":memory:", &db) == SQLITE_OK &&
            sqlite3_exec(db, "CREATE TABLE t(k BLOB PRIMARY KEY, v) WITHOUT ROWID; INSERT INTO t VALUES(x'01', 42)",
                         nullptr, nullptr, nullptr) == SQLITE_OK &&
            Query1(db, "SELECT v FROM t") == "42";
  sqlite3_close(db);
  Report("sqlite", ok, sqlite3_libversion());

  // The settings store runs in WAL mode with full syncs on a real file.
  db = nullptr;
  std::string mode;
  ok = sqlite3_open_v2("/tmp/prefs.db", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  if (ok) {
    mode = Query1(db, "PRAGMA journal_mode=WAL");
    ok = sqlite3_exec(db, "PRAGMA synchronous=FULL; CREATE TABLE p(k, v); INSERT INTO p VALUES('a', 'b')", nullptr,
                      nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_close(db);
  // If an earlier step failed, the open below is skipped. The null handle then makes the last
  // close harmless instead of closing the same database twice.
  db = nullptr;
  // Opened again without the CREATE flag, so the row must come from the file that the first
  // connection wrote.
  ok = ok && sqlite3_open_v2("/tmp/prefs.db", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
       Query1(db, "SELECT v FROM p WHERE k='a'") == "b";
  sqlite3_close(db);
  Report("sqlite-wal", ok && mode == "wal", "journal_mode=" + mode);
}

void CheckBotan() {
  // The classic all-zero Blowfish vector.
  std::unique_ptr<Botan::BlockCipher> bf = Botan::BlockCipher::create("Blowfish");
  bool ok = bf != nullptr;
  std::string hex;
  if (ok) {
    const uint8_t key[8] = {};
    uint8_t block[8] = {};
    bf->set_key(key, sizeof key);
    // Encrypts in place: block holds the ciphertext for the comparison, and decrypt then has to
    // undo it.
    bf->encrypt(block);
    static const uint8_t want[8] = {0x4E, 0xF9, 0x97, 0x45, 0x61, 0x98, 0xDD, 0x78};
    ok = std::memcmp(block, want, 8) == 0;
    bf->decrypt(block);
    ok = ok && std::memcmp(block, key, 8) == 0;
    for (uint8_t b : want) {
      char two[3];
      std::snprintf(two, sizeof two, "%02X", b);
      hex += two;
    }
  }
  // Exceptions must cross from the library into the caller.
  bool threw = false;
  try {
    // Blowfish takes no key of length zero, so this call throws. In an emscripten build without
    // exception catching, the throw would abort the program instead of reaching the handler.
    bf->set_key(nullptr, 0);
  } catch (const std::exception&) {
    threw = true;
  }
  uint8_t fresh[16] = {};
  Botan::System_RNG().randomize(fresh, sizeof fresh);
  bool random = false;
  // One non-zero byte is enough: 16 random bytes are all zero with a chance of 1 in 2^128. This
  // shows that the buffer was filled, not how good the randomness is.
  for (uint8_t b : fresh) random = random || b != 0;
  Report("botan", ok && threw && random, "Blowfish 0^8 -> " + hex + (threw ? ", bad key throws" : ", bad key did not throw"));
}

void CheckBullet() {
  // The world keeps pointers to these four objects, so they are declared before it and destroyed
  // after it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));

  btStaticPlaneShape groundShape(btVector3(0, 1, 0), 0);
  // Mass 0 makes the body static in Bullet: the plane at y = 0 holds the ball and does not fall.
  btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
  world.addRigidBody(&ground);

  btSphereShape ballShape(0.5f);
  btVector3 inertia;
  ballShape.calculateLocalInertia(1, inertia);
  btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 5, 0)));
  btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1, &motion, &ballShape, inertia));
  world.addRigidBody(&ball);
  // Each call advances exactly one fixed step, 4 s in all. The ball's centre has 4.5 to fall,
  // which takes about 0.96 s, and the rest lets it settle at its radius, 0.5.
  for (int i = 0; i < 240; ++i) world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
  const float y = ball.getCenterOfMassPosition().y();
  // The bodies are declared after the world and so are destroyed first. They must be taken out
  // here, or the world's destructor would touch dead objects.
  world.removeRigidBody(&ball);
  world.removeRigidBody(&ground);
  Report("bullet", y > 0.45f && y < 0.55f, "ball at rest at y=" + std::to_string(y));
}

void CheckImage() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      // Red and green encode the position, so swapped axes, channels or a wrong pitch would show
      // up in the pixel read back.
      p[0] = uint8_t(x * 60), p[1] = uint8_t(y * 100), p[2] = 7, p[3] = 255;
    }
  bool ok = IMG_SavePNG(s, "/tmp/t.png") == 0;
  SDL_FreeSurface(s);
  SDL_Surface* back = ok ? IMG_Load("/tmp/t.png") : nullptr;
  // The loader picks its own pixel format, so the image is converted before its bytes are read.
  SDL_Surface* rgba = back ? SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  ok = rgba && rgba->w == 4 && rgba->h == 3;
  if (ok) {
    // The last pixel, x = 3 and y = 2, must hold 3 * 60 = 180 and 2 * 100 = 200. PNG is lossless,
    // so the match is exact.
    auto* p = static_cast<uint8_t*>(rgba->pixels) + 2 * rgba->pitch + 3 * 4;
    ok = p[0] == 180 && p[1] == 200 && p[2] == 7 && p[3] == 255;
  }
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(back);
  Report("sdl2_image", ok, ok ? "PNG written and read back from MEMFS" : IMG_GetError());
}

void CheckTtf() {
  bool ok = TTF_Init() == 0;
  TTF_Font* font = ok ? TTF_OpenFont("/font.ttf", 32) : nullptr;
  SDL_Surface* g = font ? TTF_RenderGlyph32_Blended(font, 'A', SDL_Color{255, 255, 255, 255}) : nullptr;
  int inked = 0;
  if (g) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_RGBA32, 0);
    for (int y = 0; rgba && y < rgba->h; ++y)
      for (int x = 0; x < rgba->w; ++x) inked += static_cast<uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3] > 128;
    SDL_FreeSurface(rgba);
  }
  std::string detail = g ? "glyph A " + std::to_string(g->w) + "x" + std::to_string(g->h) + ", " +
                               std::to_string(inked) + " inked pixels"
                         : std::string(TTF_GetError());
  Report("sdl2_ttf", g && inked > 20, detail);
  SDL_FreeSurface(g);
  if (font) TTF_CloseFont(font);
  TTF_Quit();
}

// Appends the low bytes of x, lowest first, as WAV fields need: 22050 (0x5622) in 4 bytes gives 22
// 56 00 00. bytes must not exceed 4, the width of x.
void PutLe(std::vector<uint8_t>& v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

void CheckMixer() {
  // Under node the Web Audio stand-in from deps-check-pre.js plays the browser's part.
  bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 512) == 0;
  std::string detail = ok ? "" : Mix_GetError();
  if (ok) {
    const uint32_t samples = 2205;
    std::vector<uint8_t> wav;
    for (char c : std::string("RIFF")) wav.push_back(uint8_t(c));
    // The RIFF size leaves out its own 8-byte header: 36 bytes of remaining headers plus 4410 of
    // samples make 4446.
    PutLe(wav, 36 + samples * 2, 4);
    for (char c : std::string("WAVEfmt ")) wav.push_back(uint8_t(c));
    // A 16-byte format block: PCM, one channel, 22050 samples per second, 44100 bytes per second.
    // The next line adds 2 bytes per frame and 16 bits per sample.
    PutLe(wav, 16, 4), PutLe(wav, 1, 2), PutLe(wav, 1, 2), PutLe(wav, 22050, 4), PutLe(wav, 44100, 4);
    PutLe(wav, 2, 2), PutLe(wav, 16, 2);
    for (char c : std::string("data")) wav.push_back(uint8_t(c));
    PutLe(wav, samples * 2, 4);
    // A period of 50 samples gives a 441 Hz square wave lasting 0.1 s. The cast keeps the two's
    // complement bits, so -8000 is stored as C0 E0.
    for (uint32_t i = 0; i < samples; ++i) PutLe(wav, uint16_t((i % 50) < 25 ? 8000 : -8000), 2);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    ok = chunk && chunk->alen > 0 && Mix_PlayChannel(-1, chunk, 0) >= 0;
    // The square wave is at 8000/32768 of full scale: the mixed output must reach about that.
    const double peak = ok ? EM_ASM_DOUBLE({ return Module.pullAudio(); }) : -1;
    // 8000/32768 is about 0.244. Silence, clipping or the -1 of a failed start falls outside the
    // range.
    ok = ok && peak > 0.2 && peak < 0.3;
    detail = chunk ? std::to_string(chunk->alen) + " bytes decoded, driver " + SDL_GetCurrentAudioDriver() +
                         ", output peak " + std::to_string(peak)
                   : std::string(Mix_GetError());
    Mix_HaltChannel(-1);
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
  Report("sdl2_mixer", ok, detail);
}

void CheckZip() {
  int err = 0;
  zip_t* z = zip_open("/tmp/t.zip", ZIP_CREATE | ZIP_TRUNCATE, &err);
  // zip_source_buffer does not copy the data, and libzip reads it only in zip_close, so the text
  // must outlive that call.
  static const std::string text(5000, 'x');
  bool ok = z != nullptr;
  if (ok) {
    zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
    ok = zip_file_add(z, "a/b.txt", src, ZIP_FL_OVERWRITE) >= 0 && zip_close(z) == 0;
  }
  std::string back;
  z = ok ? zip_open("/tmp/t.zip", ZIP_RDONLY, &err) : nullptr;
  zip_stat_t st;
  // If the archive or the entry cannot be opened, back stays empty and the comparison with text at
  // the end fails the check.
  if (z && zip_stat(z, "a/b.txt", 0, &st) == 0) {
    zip_file_t* f = zip_fopen(z, "a/b.txt", 0);
    back.resize(st.size);
    ok = f && zip_fread(f, back.data(), st.size) == zip_int64_t(st.size);
    if (f) zip_fclose(f);
    ok = ok && st.comp_size < st.size;  // deflate (zlib) really ran
  }
  if (z) zip_close(z);
  Report("libzip", ok && back == text, zip_libzip_version());
}

}  // namespace

// Only a failed SDL_Init stops the run early. Audio is left out here because CheckMixer starts
// that subsystem itself.
int main() {
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::printf("SDL_Init failed: %s\n", SDL_GetError());
    return 1;
  }
  SDL_version v;
  SDL_GetVersion(&v);
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  e.user.code = 7;
  SDL_PushEvent(&e);
  SDL_Event got{};
  // Takes just one event from the queue, so the pushed one must be at its front.
  bool evOk = SDL_PollEvent(&got) == 1 && got.type == SDL_USEREVENT && got.user.code == 7;
  Report("sdl2", evOk, std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch) +
                           ", events");

  CheckSqlite();
  CheckBotan();
  CheckBullet();
  CheckImage();
  CheckTtf();
  CheckMixer();
  CheckZip();
  const nlohmann::json j = nlohmann::json::parse(R"({"fare": 12.5, "stops": [1, 2]})");
  // 12.5 has an exact binary form, so comparing with == is sound.
  Report("json", j["fare"].get<double>() == 12.5 && j["stops"].size() == 2, j.dump());
  SDL_Quit();
  // The second format has no placeholder, and printf ignores the surplus argument.
  std::printf(failures ? "%d FAILED\n" : "all passed\n", failures);
  return failures ? 1 : 0;
}
