# High warning levels, applied to our own targets only. Whether warnings
# stop the build is the caller's choice: the presets and CI set
# CMAKE_COMPILE_WARNING_AS_ERROR.
function(itemview_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused
    -Woverloaded-virtual -Wdouble-promotion
    -Wformat=2 -Wimplicit-fallthrough)
endfunction()
