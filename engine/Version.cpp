/*
 * Builds the version line; asking for the path may settle its first choice.
 */
#include "Version.h"

#include "SimdPath.h"

const char* SequencerVersion()
{
    return SEQ_VERSION;
}

std::string VersionText(const char* program)
{
    return std::string(program) + " " + SequencerVersion() + " (placement search: " +
           SimdPathName(ActiveSimdPath()) + ")\n";
}
