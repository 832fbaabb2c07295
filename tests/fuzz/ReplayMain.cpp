// The test build's stand-in for libFuzzer's driver: runs a fuzz target once
// over every file under the folders (or the files) named on its command line,
// in name order, so the ordinary sanitizer build replays the seeds and the
// regression inputs without a compiler that has libFuzzer. A crash or a
// sanitizer report ends the run; the input's name is on the line before it.
//   replay_TARGET FOLDER_OR_FILE...

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputsUnder(const fs::path& place)
{
    std::vector<fs::path> inputs;
    if (fs::is_regular_file(place)) {
        inputs.push_back(place);
    } else if (fs::is_directory(place)) {
        for (const auto& entry : fs::recursive_directory_iterator(place))
            if (entry.is_regular_file() && entry.path().filename() != ".gitkeep")
                inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

}

int main(int argc, char** argv)
{
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        if (!fs::exists(argv[i])) {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
        for (const auto& input : inputsUnder(argv[i])) {
            std::ifstream file(input, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (!file.good() && !file.eof()) {
                std::fprintf(stderr, "cannot read %s\n", input.c_str());
                return 2;
            }
            std::fprintf(stderr, "replaying %s\n", input.c_str());
            // A buffer of exactly the input's size, as libFuzzer gives (never
            // null, even when empty): a read past its end is then a sanitizer
            // report, not a read into a string's spare room.
            auto data = std::make_unique<std::uint8_t[]>(bytes.size() + (bytes.empty() ? 1 : 0));
            std::copy(bytes.begin(), bytes.end(), data.get());
            LLVMFuzzerTestOneInput(data.get(), bytes.size());
            ++replayed;
        }
    }
    std::fprintf(stderr, "replayed %d inputs\n", replayed);
    return 0;
}
