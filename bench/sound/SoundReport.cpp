// sound_report DIR: writes every clip of the sound bank as a 16-bit WAV file into DIR and prints, per clip, the
// figures someone who cannot listen checks it by: length, peak and RMS level (dBFS), crest factor, where the
// energy lies in frequency (spectral centroid, shares below 200 Hz, 200 Hz-1 kHz, 1-4 kHz, above 4 kHz), the
// first and last sample, and for loops the jump at the join against the largest step inside the clip.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/content/sound/SoundBank.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Shifting emits the lowest byte first on a host of either byte order: 0x1234 in two bytes is
// written as 34 12.
void WriteLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& file, const Engine::PcmClip& clip) {
    std::ofstream out(file, std::ios::binary);
    // Samples are interleaved, so their count already covers the channels: one second of stereo at
    // 48 kHz is 96,000 samples, or 192,000 bytes.
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight-byte header; 4 bytes for WAVE, 24 for the format
    // chunk and 8 for the data header make the 36.
    WriteLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    WriteLe(out, 16, 4);
    WriteLe(out, 1, 2);  // PCM
    WriteLe(out, static_cast<std::uint32_t>(clip.channels), 2);
    WriteLe(out, static_cast<std::uint32_t>(clip.sampleRate), 4);
    WriteLe(out, static_cast<std::uint32_t>(clip.sampleRate * clip.channels * 2), 4);
    WriteLe(out, static_cast<std::uint32_t>(clip.channels * 2), 2);
    WriteLe(out, 16, 2);
    out.write("data", 4);
    WriteLe(out, dataBytes, 4);
    for (float v : clip.samples) {
        // Clamping first keeps a sample beyond full scale from wrapping to the opposite sign. -1
        // maps to -32767, so -32768 is never written.
        const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        WriteLe(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(s))), 2);
    }
    return static_cast<bool>(out);
}

// Transforms in place by radix 2, so the length must be a power of two, as the 4096 in Analyse is.
// The result is not scaled.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // j counts in bit-reversed order by carrying from the top bit downwards: with n = 8, i = 1, 2,
    // 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of len / 2 into one of len, so the shorter ones must
    // be finished first.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w(std::cos(-2 * Pi / len), std::sin(-2 * Pi / len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wn(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wn *= w;
            }
        }
    }
}

struct Spectrum {
    double centroidHz = 0;
    double bands[4] = {0, 0, 0, 0};  // shares of the energy
};

// Averaged power spectrum of the mono sum over Hann-windowed blocks of 4096 frames.
Spectrum Analyse(const std::vector<double>& mono, int rate) {
    constexpr std::size_t Block = 4096;
    std::vector<double> power(Block / 2, 0.0);
    std::vector<std::complex<double>> buffer(Block);
    // Blocks overlap by half because the window fades their edges to zero: a sample near the edge
    // of one block lies near the middle of the next. Zeros fill the blocks that run past the end.
    for (std::size_t start = 0; start < mono.size(); start += Block / 2) {
        for (std::size_t i = 0; i < Block; ++i) {
            const double v = start + i < mono.size() ? mono[start + i] : 0.0;
            buffer[i] = v * (0.5 - 0.5 * std::cos(2 * Pi * i / (Block - 1)));
        }
        Fft(buffer);
        // Summing is enough, since the division by the total below cancels the number of blocks.
        // For real input the upper bins mirror the lower ones and add nothing.
        for (std::size_t k = 0; k < Block / 2; ++k) power[k] += std::norm(buffer[k]);
    }
    Spectrum s;
    double total = 0, weighted = 0;
    const double edges[3] = {200, 1000, 4000};
    // Bin 0 is skipped so that a constant offset is not counted as bass. At 48 kHz the bins lie
    // 11.7 Hz apart: bin 17 (199.2 Hz) falls in the first band, bin 18 (210.9 Hz) in the second.
    for (std::size_t k = 1; k < Block / 2; ++k) {
        const double hz = static_cast<double>(k) * rate / Block;
        total += power[k];
        weighted += power[k] * hz;
        const int band = hz < edges[0] ? 0 : hz < edges[1] ? 1 : hz < edges[2] ? 2 : 3;
        s.bands[band] += power[k];
    }
    if (total > 0) {
        s.centroidHz = weighted / total;
        for (double& b : s.bands) b /= total;
    }
    return s;
}

// Converts amplitude, not power: 1 gives 0 and 0.5 about -6.0. Silence gets a printable -999
// instead of minus infinity.
double Db(double level) { return level > 0 ? 20 * std::log10(level) : -999; }

void Report(const Quellfort::Content::BankClip& clip, std::size_t variant, const std::filesystem::path& file) {
    const Engine::PcmClip& pcm = clip.variants[variant];
    const int ch = pcm.channels;
    const std::size_t frames = pcm.frames();
    std::vector<double> mono(frames);
    double peak = 0, sum = 0, largestStep = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        double m = 0;
        for (int c = 0; c < ch; ++c) {
            const double v = pcm.samples[i * ch + c];
            peak = std::max(peak, std::abs(v));
            sum += v * v;
            m += v / ch;
            // The step is taken against the same channel one frame earlier, because in stereo the
            // adjacent array element belongs to the other channel.
            if (i > 0) largestStep = std::max(largestStep, std::abs(v - pcm.samples[(i - 1) * ch + c]));
        }
        mono[i] = m;
    }
    const double rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, frames * ch)));
    const Spectrum spectrum = Analyse(mono, pcm.sampleRate);
    double join = 0;
    // On repeat the first frame follows the last, so this is the step at the seam, taken from the
    // worst channel.
    for (int c = 0; c < ch; ++c) join = std::max(join, double(std::abs(pcm.samples[c] - pcm.samples[(frames - 1) * ch + c])));
    std::printf("%-28s %6.3f s %s  peak %6.1f dBFS  rms %6.1f dBFS  crest %5.1f dB  centroid %6.0f Hz  "
                "bands <200 %3.0f%% <1k %3.0f%% <4k %3.0f%% >4k %3.0f%%  first %+.4f last %+.4f",
                file.filename().string().c_str(), pcm.seconds(), ch == 2 ? "stereo" : "mono  ", Db(peak), Db(rms),
                Db(peak) - Db(rms), spectrum.centroidHz, 100 * spectrum.bands[0], 100 * spectrum.bands[1],
                100 * spectrum.bands[2], 100 * spectrum.bands[3], pcm.samples.front(), pcm.samples.back());
    if (clip.loop) std::printf("  loop join %.4f (largest step inside %.4f)", join, largestStep);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_report DIR (writes every clip of the sound bank there as WAV)\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "sound_report: cannot make %s: %s\n", dir.string().c_str(), error.message().c_str());
        return 1;
    }
    const auto bank = Quellfort::Content::BuildSoundBank();
    for (const auto& clip : bank) {
        for (std::size_t v = 0; v < clip.variants.size(); ++v) {
            // Variants are numbered from 1, and only when there are several, so that they do not
            // overwrite one another: "hit" with two gives hit_1.wav and hit_2.wav, with one just
            // hit.wav.
            const std::string name = clip.variants.size() > 1 ? clip.name + "_" + std::to_string(v + 1) : clip.name;
            const std::filesystem::path file = dir / (name + ".wav");
            if (!WriteWav(file, clip.variants[v])) {
                std::fprintf(stderr, "sound_report: cannot write %s\n", file.string().c_str());
                return 1;
            }
            Report(clip, v, file);
        }
    }
    return 0;
}
