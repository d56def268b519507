/*
 * Turns one HLSL shader into SPIR-V words through glslang. Each call parses the source, links it
 * as a program of a single stage, lets glslang assign the bindings, and then generates code from
 * the linked intermediate form. All calls share the glslang process state, which is set up on the
 * first call and guarded by one mutex, so threads may call at once but compile one after another.
 */
#include "ShaderCompiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <mutex>

namespace renderdevice {

namespace {

// The compiler's process state is set up on first use and released when the
// program ends or the library holding this code is unloaded.
struct CompilerProcess
{
    std::once_flag once;
    bool initialised = false;
    ~CompilerProcess()
    {
        // Finalizes only what was successfully initialised, so a program that never compiled a
        // shader does not touch glslang here.
        if (initialised)
            glslang::FinalizeProcess();
    }
};
CompilerProcess g_process;

void initialiseOnce()
{
    std::call_once(g_process.once, [] { g_process.initialised = glslang::InitializeProcess(); });
}

} // namespace

bool ShaderCompiler::compile(Stage stage, const std::string &source, const std::string &entry,
                             std::vector<uint32_t> &spirv, std::string &error)
{
    initialiseOnce();
    // The front end keeps per-process tables; one compile at a time.
    static std::mutex compileMutex;
    std::lock_guard<std::mutex> lock(compileMutex);
    // Cleared before any work, so a failed compile leaves no words from an earlier one.
    spirv.clear();
    const EShLanguage language = stage == Stage::Vertex ? EShLangVertex : EShLangFragment;

    // Has to be declared before the program below: the program keeps a pointer to it, and reverse
    // destruction order lets the program go first.
    glslang::TShader shader(language);
    const char *text = source.c_str();
    const int length = static_cast<int>(source.size());
    shader.setStringsWithLengths(&text, &length, 1);
    shader.setEntryPoint(entry.c_str());
    shader.setSourceEntryPoint(entry.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setHlslIoMapping(true);
    shader.setAutoMapLocations(true);
    // Vulkan numbers all resources of a set in one space, so without the shifts t0, s0 and b0
    // would all claim binding 0.
    shader.setShiftBinding(glslang::EResTexture, kTextureBinding);
    shader.setShiftBinding(glslang::EResSampler, kSamplerBinding);
    shader.setShiftBinding(glslang::EResUbo, kConstantBinding);

    const EShMessages messages =
        static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules | EShMsgVulkanRules);
    if (!shader.parse(GetDefaultResources(), 100, false, messages))
    {
        error = std::string("shader compile failed: ") + shader.getInfoLog();
        return false;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    // mapIO needs the linked program and gives resources their final bindings, so it must run
    // before code generation.
    if (!program.link(messages) || !program.mapIO())
    {
        error = std::string("shader link failed: ") + program.getInfoLog();
        return false;
    }
    const glslang::TIntermediate *intermediate = program.getIntermediate(language);
    if (!intermediate)
    {
        error = "shader compile failed: no code generated";
        return false;
    }
    std::vector<unsigned int> words;
    glslang::SpvOptions options;
    options.validate = false;
    glslang::GlslangToSpv(*intermediate, words, &options);
    if (words.empty())
    {
        error = "shader compile failed: no SPIR-V generated";
        return false;
    }
    spirv.assign(words.begin(), words.end());
    return true;
}

} // namespace renderdevice
