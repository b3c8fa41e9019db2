# Configures and builds the fuzzers with clang, ASan and UBSan into BUILD,
# from the project at SOURCE; run by the sanitizer build's test fuzz_build.
find_program(clang NAMES clang++ clang++-14 REQUIRED)
set(flags "-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1")
set(configure ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G Ninja
  -DCMAKE_CXX_COMPILER=${clang} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
  "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
  -DITEMVIEW_FUZZ_BUILD=ON)
execute_process(COMMAND ${configure} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the fuzzers' build could not be configured")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} -j 2 RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the fuzzers could not be built")
endif()
