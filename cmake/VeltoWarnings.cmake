# Warnings are errors for our own targets only; system headers stay quiet. GCC's flow-based warnings
# misfire on std::optional and formatted output at -O2/-O3, so in optimised builds they stay warnings.
function(velto_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-error=deprecated-declarations
        $<$<CXX_COMPILER_ID:GNU>:-Wno-error=maybe-uninitialized -Wno-error=format-truncation>)
endfunction()
