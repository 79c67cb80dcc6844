#pragma once

#include <cstdint>

// The part of sherpa-onnx's C API this program uses, declared here because the library is loaded at run time
// and ships no header. The configuration structs are positional: their layout must be exactly that of the
// pinned library version (SherpaOnnxLibrary checks it), and every member we do not set must be zero, so they
// are always value-initialised ({}).
namespace sherpa {

inline constexpr const char* pinnedVersion = "2.0.3";

struct SileroVadModelConfig {
    const char* model;
    float threshold;
    float min_silence_duration;
    float min_speech_duration;
    int32_t window_size;
    float max_speech_duration;
};
using TenVadModelConfig = SileroVadModelConfig; // the same members

struct VadModelConfig {
    SileroVadModelConfig silero_vad;
    int32_t sample_rate;
    int32_t num_threads;
    const char* provider;
    int32_t debug;
    TenVadModelConfig ten_vad;
};

struct SpeechSegment {
    int32_t start;
    float* samples;
    int32_t n;
};

struct FeatureConfig {
    int32_t sample_rate;
    int32_t feature_dim;
};

// Model families we do not use, kept only for their size.
template <int Pointers> struct Unused { const char* fields[Pointers]; };
struct WhisperModelConfig {
    const char* encoder;
    const char* decoder;
    const char* language;
    const char* task;
    int32_t tail_paddings;
    int32_t enable_token_timestamps;
    int32_t enable_segment_timestamps;
};
struct CanaryModelConfig {
    const char* encoder;
    const char* decoder;
    const char* src_lang;
    const char* tgt_lang;
    int32_t use_pnc;
};
struct FunAsrNanoModelConfig {
    const char* encoder_adaptor;
    const char* llm;
    const char* embedding;
    const char* tokenizer;
    const char* system_prompt;
    const char* user_prompt;
    int32_t max_new_tokens;
    float temperature;
    float top_p;
    int32_t seed;
    const char* language;
    int32_t itn;
    const char* hotwords;
};
struct Qwen3AsrModelConfig {
    const char* conv_frontend;
    const char* encoder;
    const char* decoder;
    const char* tokenizer;
    int32_t max_total_len;
    int32_t max_new_tokens;
    float temperature;
    float top_p;
    int32_t seed;
    const char* hotwords;
};
struct CohereTranscribeModelConfig {
    const char* encoder;
    const char* decoder;
    const char* language;
    int32_t use_punct;
    int32_t use_itn;
};

struct SenseVoiceModelConfig {
    const char* model;
    const char* language;
    int32_t use_itn;
};

struct OfflineModelConfig {
    Unused<3> transducer;
    Unused<1> paraformer;
    Unused<1> nemo_ctc;
    WhisperModelConfig whisper;
    Unused<1> tdnn;
    const char* tokens;
    int32_t num_threads;
    int32_t debug;
    const char* provider;
    const char* model_type;
    const char* modeling_unit;
    const char* bpe_vocab;
    const char* telespeech_ctc;
    SenseVoiceModelConfig sense_voice;
    Unused<5> moonshine;
    Unused<2> fire_red_asr;
    Unused<1> dolphin;
    Unused<1> zipformer_ctc;
    CanaryModelConfig canary;
    Unused<1> wenet_ctc;
    Unused<1> omnilingual;
    Unused<1> medasr;
    FunAsrNanoModelConfig funasr_nano;
    Unused<1> fire_red_asr_ctc;
    Qwen3AsrModelConfig qwen3_asr;
    CohereTranscribeModelConfig cohere_transcribe;
};

struct OfflineLMConfig {
    const char* model;
    float scale;
};

struct HomophoneReplacerConfig {
    const char* dict_dir; // unused by the library
    const char* lexicon;
    const char* rule_fsts;
};

struct OfflineRecognizerConfig {
    FeatureConfig feat_config;
    OfflineModelConfig model_config;
    OfflineLMConfig lm_config;
    const char* decoding_method;
    int32_t max_active_paths;
    const char* hotwords_file;
    float hotwords_score;
    const char* rule_fsts;
    const char* rule_fars;
    float blank_penalty;
    HomophoneReplacerConfig hr;
};

// Only the leading member is read.
struct OfflineRecognizerResult {
    const char* text;
};

struct VoiceActivityDetector;
struct OfflineRecognizer;
struct OfflineStream;

} // namespace sherpa
