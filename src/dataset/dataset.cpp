#include "dataset/dataset.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "dataset/fighters.h"
#include "dataset/font.h"
#include "dataset/image.h"
#include "dataset/interface.h"
#include "dataset/levels.h"
#include "dataset/objects.h"
#include "dataset/sounds.h"
#include "dataset/tasks.h"
#include "platform/file_read.h"
#include "platform/file_write.h"

namespace dataset {

namespace {

// Writes the three files of a sprite kind (sprite data, collision data, sheet), and with
// `withObjectFile` the object data file that repeated copies load.
void WriteObjectKind(const std::string& outDir, const ObjectArt& art, bool withObjectFile) {
  ObjectHeader header{0, art.objectId, art.cellHeight, art.cellWidth};
  CFileioODF odf;
  odf.Save(outDir + "/datafiles/odf_sdf/" + art.key + ".sdf", "SDF", art.numFrames, art.timing, header, &art.sprite,
           nullptr, {});
  if (withObjectFile)
    odf.Save(outDir + "/datafiles/odf_sdf/" + art.key + ".odf", "ODF", art.numFrames, art.timing, header, nullptr,
             nullptr, {});
  CFileioCDF cdf;
  cdf.Save(outDir + "/datafiles/cdf/" + art.key + ".cdf", art.numFrames, art.boxes.NumRects(), art.boxes);
  WriteFile(outDir + "/images/objects_sprites/" + art.key + ".bmp", EncodeBmp24(art.sheet));
}

void WriteFighter(const std::string& outDir, const FighterDef& def) {
  FighterArt art = DrawFighter(def);
  SpriteData sprite;
  sprite.lifeTime = -1;
  sprite.mass = def.mass;
  sprite.bounceCoeff = 0.3f;
  sprite.frictionCoeff = 0.5f;
  auto sounds = FighterSoundFiles(def);
  for (size_t i = 0; i < sounds.size(); ++i) sprite.soundFiles[i].Set(sounds[i]);
  PlayerData player;
  player.name.Set(def.displayName);
  player.strength = def.strength;
  player.speed = def.speed;
  player.defense = def.defense;
  player.favoriteFood = def.favoriteFood;
  player.bio.Set(def.bio);
  player.endStory.Set(def.endStory);
  player.style.Set(def.style);
  player.numProjectiles = static_cast<int32_t>(def.projectiles.size());
  player.normalAttacks = def.normals;
  player.specialAttacks = def.specials;
  ObjectHeader header{0, def.id, kFighterCellHeight, kFighterCellWidth};
  CFileioODF pdf;
  pdf.Save(outDir + "/datafiles/pdf/" + def.name + ".pdf", "PDF", def.numFrames, art.timing, header, &sprite, &player,
           def.projectiles);
  CFileioCDF cdf;
  cdf.Save(outDir + "/datafiles/cdf/" + def.name + ".cdf", def.numFrames, art.boxes.NumRects(), art.boxes);
  WriteFile(outDir + "/images/characters/" + def.name + ".bmp", EncodeBmp24(art.sheet));
  WriteFile(outDir + "/" + IconPictureOf(FactsOf(def.type)), EncodeBmp24(art.icon));
}

void WritePicture(const std::string& outDir, const Picture& p) {
  switch (p.format) {
    case Picture::Format::Bmp: WriteFile(outDir + "/" + p.path, EncodeBmp24(p.image)); break;
    case Picture::Format::Png: WriteFile(outDir + "/" + p.path, EncodePng(p.image, false)); break;
    case Picture::Format::PngAlpha: WriteFile(outDir + "/" + p.path, EncodePng(p.image, true)); break;
  }
}

// A child forked while other threads run may inherit a lock one of them held (the allocator's, a
// thread starting) and wait for it for ever.
bool OtherThreadsRun() {
  std::error_code error;
  size_t threads = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end; it.increment(error))
    ++threads;
  return threads > 1;
}

// The folders of the set, each after the one that holds it.
constexpr const char* kSetFolders[] = {"datafiles",        "datafiles/odf_sdf",      "datafiles/cdf",    "datafiles/pdf",
                                       "datafiles/ldf",    "images",                 "images/characters",
                                       "images/objects_sprites", "images/interface", "images/level",
                                       "images/particles", "sfx",                    "music"};

// Writes every file of the set into `outDir`, a new folder of this run's own.
void WriteSet(const std::string& outDir) {
  namespace fs = std::filesystem;
  for (const char* dir : kSetFolders) fs::create_directories(fs::path(outDir) / dir);
  // The speech in a child process, started while this one has no threads of its own yet.
  std::fflush(nullptr);
  const pid_t generator = getpid();
  const pid_t speaker = fork();
  if (speaker < 0) throw std::runtime_error("cannot start the speech process: " + platform::ErrorText(errno));
  if (speaker == 0) {
    // The speech ends with the generator, however that ends.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != generator) _exit(1);
    int status = 0;
    try {
      WriteSpeech(outDir);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "makedata: %s\n", e.what());
      status = 1;
    }
    _exit(status);
  }
  auto waitSpeech = [speaker] {
    int status = 0;
    while (waitpid(speaker, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };

  std::vector<std::function<void()>> jobs = SoundJobs(outDir);
  jobs.push_back([&] { WriteFile(outDir + "/images/interface/quorfont32.bmp", EncodeBmp24(MakeFontBitmap(kFontNormalFile, 36, 27))); });
  jobs.push_back([&] { WriteFile(outDir + "/images/interface/quorfont32alt.bmp", EncodeBmp24(MakeFontBitmap(kFontAlternativeFile, 30, 25))); });
  for (const FighterDef& def : Fighters()) jobs.push_back([&outDir, &def] { WriteFighter(outDir, def); });
  for (int i = 0; i < static_cast<int>(kProjectileKeys.size()); ++i)
    jobs.push_back([&outDir, i] { WriteObjectKind(outDir, MakeProjectile(i), false); });
  for (int i = 0; i < static_cast<int>(kFoodKeys.size()); ++i)
    jobs.push_back([&outDir, i] { WriteObjectKind(outDir, MakeFood(i), false); });
  jobs.push_back([&] {
    for (const ObjectArt& kind : MakeLevelObjectKinds()) WriteObjectKind(outDir, kind, true);
    WriteFile(outDir + "/images/level/bgtiles.bmp", EncodeBmp24(MakeBackgroundTiles()));
    for (LevelDesign& level : MakeLevels()) level.ldf.Save(outDir + "/datafiles/ldf/" + level.file + ".ldf");
  });
  jobs.push_back([&] {
    for (const Picture& p : MakeInterfacePictures()) WritePicture(outDir, p);
    for (const Picture& p : MakeParticlePictures()) WritePicture(outDir, p);
    WriteTextFile(outDir + "/story.txt", StoryText());
    WriteTextFile(outDir + "/credits.txt", CreditsText());
  });
  try {
    RunParallel(std::move(jobs));
  } catch (...) {
    waitSpeech();
    throw;
  }
  if (!waitSpeech()) throw std::runtime_error("the speech process failed");
}

// Throws unless the set's folder `folder` can be had: nothing there yet, or a folder (a link to
// one too) this user may fill.
void CheckFolder(const std::filesystem::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) throw std::runtime_error("cannot make the folder " + folder.string() + ": Not a folder");
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
      throw std::runtime_error("cannot write into the folder " + folder.string() + ": " + platform::ErrorText(errno));
    return;
  }
  const int error = errno;
  if (error == ENOENT && ::lstat(folder.c_str(), &info) == 0)
    throw std::runtime_error("cannot make the folder " + folder.string() + ": a link to nothing stands there");
  if (error != ENOENT) throw std::runtime_error("cannot make the folder " + folder.string() + ": " + platform::ErrorText(error));
}

// The folders a run makes (inside the set's folder that is there already, or on the way to the
// set's place): removed again unless the set went in (those that hold nothing by then).
class MadeFolders {
 public:
  MadeFolders() = default;
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  ~MadeFolders() {
    for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) ::rmdir(it->c_str());
  }
  // Makes the folder unless something stands at its name (CheckFolder has judged that).
  void Make(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0) m_made.push_back(folder);
    else if (errno != EEXIST) throw std::runtime_error("cannot make the folder " + folder.string() + ": " + platform::ErrorText(errno));
  }
  // Makes the folder and those above it that are not there yet.
  void MakeWithParents(const std::filesystem::path& folder) {
    struct stat info {};
    if (folder.has_relative_path() && ::stat(folder.c_str(), &info) != 0 && errno == ENOENT)
      MakeWithParents(folder.parent_path());
    Make(folder);
  }
  void Keep() { m_made.clear(); }

 private:
  std::vector<std::filesystem::path> m_made;  // in the order made: a folder before those inside it
};

// The set made in `made` takes its place in the folder `outDir` that is there already; anything
// else in that folder (the server history, the user's own files) stays. Every file of the set is
// first written whole, as a save writes it (a link is written through, a read-only file refused),
// into a folder of the run's own beside the name it replaces; only once all are there do they
// take their names, and when one cannot, those that had are put back (platform::FileSet), so a run
// that fails leaves every file as it was.
void PutIntoFolder(const std::filesystem::path& made, const std::filesystem::path& outDir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::set<fs::path> folders;  // in order: a folder before those inside it
  for (fs::recursive_directory_iterator it(made), end; it != end; ++it) {
    const fs::path name = it->path().lexically_relative(made);
    if (it->is_directory()) folders.insert(name);
    if (it->is_regular_file()) files.push_back(name);
  }
  for (const fs::path& folder : folders) CheckFolder(outDir / folder);
  MadeFolders madeFolders;
  for (const fs::path& folder : folders) madeFolders.Make(outDir / folder);
  // Each file read back and staged on a thread of its own, as they were made: the run's time is
  // mostly waiting for the disk. The set holds a file open only while it writes it.
  platform::FileSet staged(".makedata-");  // gone before the folders made for it
  std::vector<std::function<void()>> jobs;
  for (const fs::path& file : files) {
    jobs.push_back([&made, &outDir, &staged, &file] {
      const fs::path from = made / file, to = outDir / file;
      std::vector<uint8_t> bytes;
      const platform::ReadResult read =
          platform::ReadRegularFile(from.string(), bytes, platform::kMaxReadFileBytes, platform::PathOrigin::User);
      if (read != platform::ReadResult::Ok) {
        const std::string why = read == platform::ReadResult::Unreadable || read == platform::ReadResult::Missing
                                    ? platform::ErrorText(errno)
                                    : platform::ReadFailureDetail(read);
        throw std::runtime_error("cannot read back " + from.string() + ": " + why);
      }
      // Its room goes to the staged copy: a disk with room for the set once takes it.
      ::unlink(from.c_str());
      std::string reason;
      if (staged.Stage(to.string(), bytes, &reason) != platform::WriteResult::Ok) {
        // Most reasons name the file already.
        const std::string named = to.string() + ": ";
        throw std::runtime_error("cannot write " + (reason.rfind(named, 0) == 0 ? reason : named + reason));
      }
    });
  }
  RunParallel(std::move(jobs));
  std::string reason;
  if (staged.Commit(&reason) != platform::WriteResult::Ok)
    throw std::runtime_error("cannot write the data set into " + outDir.string() + ": " + reason);
  madeFolders.Keep();
}

// Where nothing stands at its name yet, the folder of the whole set takes it by one rename; a
// folder that is there is filled file by file.
void PutInPlace(const std::filesystem::path& made, const std::filesystem::path& outDir) {
  namespace fs = std::filesystem;
  struct stat info {};
  if (::lstat(outDir.c_str(), &info) != 0 && errno == ENOENT) {
    if (::rename(made.c_str(), outDir.c_str()) == 0) {
      const int parent = ::open(outDir.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (parent >= 0) {
        ::fsync(parent);
        ::close(parent);
      }
      return;
    }
    // A folder made meanwhile is filled as one that was there.
    if (errno != EEXIST && errno != ENOTEMPTY)
      throw std::runtime_error("cannot put the data set at " + outDir.string() + ": " + platform::ErrorText(errno));
  }
  PutIntoFolder(made, outDir);
  fs::remove_all(made);
}

// The lock that tells later runs this run's folder is in use while it lives.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder) : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd >= 0) platform::MarkInUse(m_fd);
  }
  ~FolderLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int m_fd;
};

}  // namespace

void MakeDataSet(const std::string& outDirName) {
  namespace fs = std::filesystem;
  if (outDirName.empty()) throw std::runtime_error("no folder named for the data set");
  if (OtherThreadsRun())
    throw std::runtime_error("cannot make the data set while this process runs other threads: its speech is made in a forked child");
  fs::path outDir = fs::absolute(outDirName).lexically_normal();
  if (!outDir.has_filename()) outDir = outDir.parent_path();  // a name ending in '/'
  struct stat info {};
  if (::stat(outDir.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
    throw std::runtime_error("cannot make the data set in " + outDir.string() + ": Not a folder");
  // What runs killed part way left: their folders beside the set's place or inside it, their
  // files among the set's.
  platform::ClearAbandoned(outDir.parent_path());
  platform::ClearAbandoned(outDir);
  for (const char* dir : kSetFolders) platform::ClearAbandoned(outDir / dir);
  // The set is made in a new folder of its own, so that a run that fails leaves no part of a set
  // where the game or the tools would take it for a whole one: beside its place, which it then
  // takes by one rename, or inside the folder that is there already (whose parent may be closed).
  const bool there = ::lstat(outDir.c_str(), &info) == 0;
  const fs::path home = there ? outDir : outDir.parent_path();
  MadeFolders homeFolders;  // those on the way to the set's place, gone again when the run fails
  if (!there) homeFolders.MakeWithParents(home);
  fs::path made;
  for (int attempt = 0; made.empty(); ++attempt) {
    const fs::path name = home / platform::TemporaryName(".makedata-");
    if (::mkdir(name.c_str(), 0700) == 0) made = name;
    else if (errno != EEXIST || attempt == 100)
      throw std::runtime_error("cannot make a folder in " + home.string() + ": " + platform::ErrorText(errno));
  }
  const FolderLock inUse(made);
  try {
    // The set's folder takes the permissions of a folder made as usual, not the private ones of
    // a temporary folder. (Reading the mask sets it: no other thread runs here.)
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(made.c_str(), 0777 & ~mask) != 0)
      throw std::runtime_error("cannot open up the folder " + made.string() + ": " + platform::ErrorText(errno));
    WriteSet(made.string());
    PutInPlace(made, outDir);
  } catch (...) {
    std::error_code error;
    fs::remove_all(made, error);
    throw;
  }
  homeFolders.Keep();
}

}  // namespace dataset
