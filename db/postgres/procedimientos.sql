-- The stored procedures of the main database. Running this script again
-- replaces them, so the upgrade of an older database runs it too.

-- tq_tareas_encomiendas(desde, hasta, unidad, liquidacion): the vouchers of a
-- settlement, one row per voucher, ordered by FECHA, TC, IDCOMPROBANTE.
--   desde, hasta: dates in the operator's short form ('dd/mm/yy' or
--      'dd/mm/yyyy'); the period includes both days.
--   unidad: the business unit, four characters.
--   liquidacion: '0' for a settlement being prepared: the unit's own vouchers
--      of the period that no settlement of the unit covers yet (retgan_nro
--      0), plus the vouchers of other units, paid at destination ('ZDST'),
--      that this unit delivered in the period and did not settle yet
--      (retgan_nro_dest 0). Any other number: the vouchers that carry it in
--      either column, whatever their dates and unit.
--   Payment vouchers ('OPG', 'PG') never belong to a settlement.
-- COMISION: the sum of the task lines' comorig for the unit's own vouchers and
-- of their comdest for the vouchers it delivered. T_FLETE, T_SEGURO, T_OTROS:
-- the task lines' net amounts by the task kind's concepto, 0 when none.
-- The data layer calls it as SELECT * FROM tq_tareas_encomiendas($1,$2,$3,$4).
CREATE OR REPLACE FUNCTION tq_tareas_encomiendas(desde text, hasta text, unidad text, liquidacion text)
RETURNS TABLE (
    "FECHA"            date,
    "UNEGOCIO"         varchar,
    "TC"               varchar,
    "IDCOMPROBANTE"    varchar,
    "CVTA"             varchar,
    "UNEGOCIO_DESTINO" varchar,
    "REMITENTE"        varchar,
    "DESTINATARIO"     varchar,
    "NETO"             numeric,
    "IVA"              numeric,
    "TOTAL"            numeric,
    "COMISION"         numeric,
    "T_FLETE"          numeric,
    "T_SEGURO"         numeric,
    "T_OTROS"          numeric)
LANGUAGE plpgsql STABLE
SET datestyle = 'ISO, DMY'
AS $$
-- A ZDST voucher delivered by another unit is settled twice: by its issuing
-- unit (retgan_nro) and by the unit that delivered it (retgan_nro_dest).
#variable_conflict use_column
DECLARE
    nro integer := COALESCE(NULLIF(btrim(liquidacion), ''), '0')::integer;
    unid text := btrim(unidad);
    fdesde date;
    fhasta date;
BEGIN
    IF nro = 0 THEN
        fdesde := tq_fecha_corta(desde);
        fhasta := tq_fecha_corta(hasta);
    END IF;
    RETURN QUERY
    WITH elegidos (tc, idcomprobante, propio) AS (
        SELECT c.tc, c.idcomprobante, true
          FROM v_mv_cpte c
         WHERE nro = 0
           AND c.unegocio = unid
           AND c.fecha BETWEEN fdesde AND fhasta
           AND (c.retgan_nro = 0 OR c.retgan_nro IS NULL)
           AND upper(c.tc) NOT IN ('OPG', 'PG')
        UNION ALL
        SELECT c.tc, c.idcomprobante, false
          FROM v_mv_cpte c
         WHERE nro = 0
           AND c.unegocio_destino = unid
           AND c.unegocio <> unid
           AND upper(c.cvta) = 'ZDST'
           AND c.fecha BETWEEN fdesde AND fhasta
           AND (c.retgan_nro_dest = 0 OR c.retgan_nro_dest IS NULL)
           AND upper(c.tc) NOT IN ('OPG', 'PG')
        UNION ALL
        SELECT c.tc, c.idcomprobante, true
          FROM v_mv_cpte c
         WHERE nro <> 0
           AND c.retgan_nro = nro
           AND upper(c.tc) NOT IN ('OPG', 'PG')
        UNION ALL
        SELECT c.tc, c.idcomprobante, false
          FROM v_mv_cpte c
         WHERE nro <> 0
           AND c.retgan_nro_dest = nro
           AND upper(c.tc) NOT IN ('OPG', 'PG')
    )
    SELECT c.fecha, c.unegocio, c.tc, c.idcomprobante, c.cvta, c.unegocio_destino,
           c.remitente, c.destinatario, c.neto, c.iva, c.total,
           COALESCE(SUM(CASE WHEN e.propio THEN l.comorig ELSE l.comdest END), 0)::numeric(18,4),
           COALESCE(SUM(l.valorhora_s_iva) FILTER (WHERE upper(t.concepto) = 'FLETE'), 0)::numeric(18,4),
           COALESCE(SUM(l.valorhora_s_iva) FILTER (WHERE upper(t.concepto) = 'SEGURO'), 0)::numeric(18,4),
           COALESCE(SUM(l.valorhora_s_iva) FILTER (WHERE upper(t.concepto) = 'OTROS'), 0)::numeric(18,4)
      FROM elegidos e
      JOIN v_mv_cpte c ON c.tc = e.tc AND c.idcomprobante = e.idcomprobante
      LEFT JOIN v_mv_cptetareas l ON l.tc = c.tc AND l.idcomprobante = c.idcomprobante
      LEFT JOIN v_ta_tareas t ON t.idtarea = l.idtarea
     GROUP BY c.tc, c.idcomprobante, e.propio
     ORDER BY c.fecha, c.tc, c.idcomprobante;
END
$$;

COMMENT ON FUNCTION tq_tareas_encomiendas(text, text, text, text) IS
    'Vouchers of a settlement (liquidacion ''0'': the unit''s unsettled vouchers of the period and '
    'the other units'' ZDST vouchers it delivered and did not settle yet). A ZDST voucher delivered '
    'by another unit is settled by its issuing unit (retgan_nro) and by the delivering unit (retgan_nro_dest).';

-- tq_sellar_liquidacion(desde, hasta, unidad, liquidacion): stamps with the
-- settlement number, in one statement, every voucher tq_tareas_encomiendas
-- lists for the same unit and period with settlement '0': the unit's own
-- unsettled vouchers get it in retgan_nro, the other units' ZDST vouchers it
-- delivered in retgan_nro_dest. Returns one row (TC, IDCOMPROBANTE) per
-- voucher stamped. The selection is the listing's, word for word, so that
-- what a recording stamps is what the operator saw listed. A voucher another
-- transaction stamps meanwhile is skipped once that one commits (its row no
-- longer matches), so two workstations never stamp a voucher twice.
CREATE OR REPLACE FUNCTION tq_sellar_liquidacion(desde text, hasta text, unidad text, liquidacion text)
RETURNS TABLE ("TC" varchar, "IDCOMPROBANTE" varchar)
LANGUAGE plpgsql VOLATILE
SET datestyle = 'ISO, DMY'
AS $$
#variable_conflict use_column
DECLARE
    nro integer := COALESCE(NULLIF(btrim(liquidacion), ''), '0')::integer;
    unid text := btrim(unidad);
    fdesde date := tq_fecha_corta(desde);
    fhasta date := tq_fecha_corta(hasta);
BEGIN
    IF nro = 0 THEN
        RETURN;
    END IF;
    RETURN QUERY
    UPDATE v_mv_cpte c
       SET retgan_nro = CASE WHEN c.unegocio = unid THEN nro ELSE c.retgan_nro END,
           retgan_nro_dest = CASE WHEN c.unegocio = unid THEN c.retgan_nro_dest ELSE nro END
     WHERE c.fecha BETWEEN fdesde AND fhasta
       AND upper(c.tc) NOT IN ('OPG', 'PG')
       AND ((c.unegocio = unid
             AND (c.retgan_nro = 0 OR c.retgan_nro IS NULL))
         OR (c.unegocio_destino = unid
             AND c.unegocio <> unid
             AND upper(c.cvta) = 'ZDST'
             AND (c.retgan_nro_dest = 0 OR c.retgan_nro_dest IS NULL)))
    RETURNING c.tc, c.idcomprobante;
END
$$;

COMMENT ON FUNCTION tq_sellar_liquidacion(text, text, text, text) IS
    'Stamps the settlement number on the vouchers tq_tareas_encomiendas lists with liquidacion ''0'' '
    'for the same unit and period; one row per voucher stamped.';

-- tq_alinear_identidades(): puts the row-id sequences of the settlement
-- tables past their highest id. A database restored from a copy, or a server
-- stopped at once, can leave a sequence behind its rows, and every INSERT
-- would then collide on the row id. The upgrade runs it (below); a recording
-- whose settlement row collided on its id, not on its number, runs it and
-- tries once more. A sequence already ahead stays where it is.
CREATE OR REPLACE FUNCTION tq_alinear_identidades() RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    tabla text;
    secuencia text;
    mayor bigint;
    ultimo bigint;
    llamada boolean;
    alineadas integer := 0;
BEGIN
    FOREACH tabla IN ARRAY ARRAY['v_mv_corvan', 'v_mv_corvan_anuladas'] LOOP
        secuencia := pg_get_serial_sequence(tabla, 'id');
        CONTINUE WHEN secuencia IS NULL;
        EXECUTE format('SELECT COALESCE(MAX(id), 0) FROM %I', tabla) INTO mayor;
        EXECUTE format('SELECT last_value, is_called FROM %s', secuencia) INTO ultimo, llamada;
        -- The next id the sequence gives is last_value, or the one after it
        -- once it was used.
        IF ultimo + (CASE WHEN llamada THEN 1 ELSE 0 END) <= mayor THEN
            PERFORM setval(secuencia, mayor);
            alineadas := alineadas + 1;
        END IF;
    END LOOP;
    RETURN alineadas;
END
$$;

SELECT tq_alinear_identidades();
