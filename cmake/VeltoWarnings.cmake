# Warnings are errors for our own targets only; system headers stay quiet. GCC's flow-based warnings
# misfire on std::optional and formatted output at -O2/-O3, so in optimised builds they stay warnings.
# A unity build compiles several sources as one, so GCC takes each included source for a header and
# flags coroutine frames that hold a type of that source's anonymous namespace.
function(velto_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-error=deprecated-declarations
        $<$<CXX_COMPILER_ID:GNU>:-Wno-error=maybe-uninitialized -Wno-error=format-truncation>
        $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>>:-Wno-subobject-linkage>)
endfunction()
