# Warnings are errors for our own targets only; system headers stay quiet.
function(velto_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-error=deprecated-declarations)
endfunction()
