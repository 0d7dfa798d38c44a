# Precompiled headers: Qt and the standard library for every target, plus the project headers that
# nearly every file of the domain and above includes. LEVEL is QT (the database), DOMAIN, ABOVE (screens,
# host), DATA (the store, whose one header most of its files and tests include), TESTS, DATA_TESTS or
# SCREEN_TESTS.
set(velto_pch_qt <QByteArray> <QDateTime> <QHash> <QList> <QMap> <QObject> <QString> <QStringList>
    <algorithm> <functional> <memory> <optional> <vector>)
set(velto_pch_domain ${PROJECT_SOURCE_DIR}/src/quarnel/api/value.h ${PROJECT_SOURCE_DIR}/src/core/date_time.h
    ${PROJECT_SOURCE_DIR}/src/core/errors.h)
set(velto_pch_above ${velto_pch_domain} ${PROJECT_SOURCE_DIR}/src/domain/support/map_reader.h)
set(velto_pch_data ${velto_pch_above} ${PROJECT_SOURCE_DIR}/src/data/store/velto_store.h)
# The tests' registration macro comes with their precompiled header: a header forced in before the
# precompiled one would keep the compiler from using it.
# The metatypes of the tests' data columns come with it too, declared ahead of every use whatever files
# meet in a unit.
set(velto_pch_tests ${velto_pch_above} <QTest> ${PROJECT_SOURCE_DIR}/tests/support/grouped_test.h
    ${PROJECT_SOURCE_DIR}/tests/support/value_metatypes.h ${PROJECT_SOURCE_DIR}/tests/support/domain_metatypes.h)
set(velto_pch_data_tests ${velto_pch_tests} ${PROJECT_SOURCE_DIR}/tests/support/store_metatypes.h
    ${PROJECT_SOURCE_DIR}/tests/support/store_fixtures.h)
set(velto_pch_screen_tests ${velto_pch_tests} ${PROJECT_SOURCE_DIR}/tests/support/store_metatypes.h
    ${PROJECT_SOURCE_DIR}/tests/support/screen_metatypes.h)

function(velto_precompile target level)
    string(TOLOWER ${level} level)
    target_precompile_headers(${target} PRIVATE ${velto_pch_qt})
    if(NOT level STREQUAL "qt")
        target_precompile_headers(${target} PRIVATE ${velto_pch_${level}})
    endif()
endfunction()
