# The web build's toolchain: emscripten's own, wherever it is installed. An
# emsdk checkout names itself in EMSDK; otherwise em-config, which every
# installation has on the PATH (Debian's package puts it in /usr/bin), knows
# the folder.
if(DEFINED ENV{EMSDK})
  set(emscripten_root $ENV{EMSDK}/upstream/emscripten)
else()
  find_program(em_config em-config REQUIRED)
  execute_process(COMMAND ${em_config} EMSCRIPTEN_ROOT
    OUTPUT_VARIABLE emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endif()
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
