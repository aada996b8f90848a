# Source lists are globbed so that a new fix, game area or test file needs no
# edit here; CONFIGURE_DEPENDS makes the build notice added files.
function(korrelind_glob out)
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${ARGN})
    list(SORT _files)
    set(${out} ${_files} PARENT_SCOPE)
endfunction()

function(korrelind_warnings target)
    target_compile_options(${target} PRIVATE ${KORRELIND_WARNINGS})
endfunction()
